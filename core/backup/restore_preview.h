#pragma once

namespace norva {

// What a restore or an import does to one kind of record, counted before
// anything changes.
struct MergeCounts {
    // In the file, not here.
    int added = 0;
    // Here too, but the file's copy is the newer one.
    int changed = 0;
    // Here too, and this device's copy is newer: it stays.
    int kept = 0;
    // The same here and in the file.
    int unchanged = 0;

    bool changesAnything() const { return added + changed > 0; }
};

struct RestorePreview {
    MergeCounts categories{};
    MergeCounts days{};
    // The file's appearance or language is not this device's: the restore
    // sets them.
    bool settingsChange = false;

    // What sync has to send.
    bool changesRecords() const { return categories.changesAnything() || days.changesAnything(); }
    bool changesAnything() const { return changesRecords() || settingsChange; }
};

} // namespace norva
