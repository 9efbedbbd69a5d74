// Fills a database with days for the whole-program benchmarks:
// seed_days DATABASE_FILE COUNT.

#include "data/database.h"
#include "data/local_store.h"
#include "varied_days.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATABASE_FILE COUNT\n", argv[0]);
        return 2;
    }
    // The count is parsed inside the block too: `std::stoi` throws on text that is no number or is
    // out of range, which ends in the message below and exit code 1. The database has been opened
    // by then.
    try {
        norva::NorvaDatabase database(argv[1]);
        norva::SqliteEventRepository events(database);
        for (const norva::Event& day : norva::bench::variedDays(std::stoi(argv[2]))) {
            events.upsert(day, false);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "seed_days: %s\n", error.what());
        return 1;
    }
    return 0;
}
