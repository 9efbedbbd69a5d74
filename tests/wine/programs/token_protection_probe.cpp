// The app's Windows token protection (DPAPI for the current user) run on
// Windows. Each run does one command and prints "key=value" lines:
//
//   seal TOKEN      stored=the protected form
//   open STORED     token=the token, or refused=the TokenProtectionError
#include "probe_output.h"
#include "sync/dpapi_protector.h"
#include "wide_text.h"

#include <string>
#include <vector>

namespace {

using norva::mini::win32::narrow;
using norva::testing::probe::print;

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> args(argv + 1, argv + argc);
    norva::DpapiProtector protector;
    try {
        if (args.size() == 2 && args[0] == L"seal") {
            print("stored", protector.protect(narrow(args[1])));
            return 0;
        }
        if (args.size() == 2 && args[0] == L"open") {
            print("token", protector.unprotect(narrow(args[1])));
            return 0;
        }
    } catch (const norva::TokenProtectionError& refused) {
        print("refused", refused.what());
        return 0;
    } catch (const std::exception& error) {
        print("error", error.what());
        return 1;
    }
    print("error", "unknown command");
    return 2;
}
