// Stands in for a program the app starts: records that it ran, and with
// which arguments, in a file beside itself named after it plus ".ran".

#include <fstream>
#include <string>

int main(int argc, char** argv) {
    std::ofstream out(std::string(argv[0]) + ".ran", std::ios::app);
    out << "ran with " << (argc - 1) << " arguments\n";
    return 0;
}
