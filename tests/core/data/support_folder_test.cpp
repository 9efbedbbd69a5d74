/*
 * Checks how the folder for the database file gets its name and how it is made. Name cleaning is
 * tested on plain strings. The folder tests redirect XDG_DATA_HOME to a temporary folder, and the
 * redirect has to be in place before the folder or the default database is asked for.
 */
#include "data/database.h"
#include "data/support_folder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace norva {
namespace {

TEST(CleanedFolderName, ReplacesReservedCharactersAndTrimsTheEnd) {
    struct Case {
        std::string name;
        std::optional<std::string> cleaned;
    };
    // Dots and blanks at the end are trimmed in any mix, so "Norva Inc. . " loses its last four
    // characters. Leading blanks stay, a name with nothing left gives nullopt, and 255 characters
    // is the limit.
    const Case cases[] = {
        {"dev.norva", "dev.norva"},
        {"Norva", "Norva"},
        {"a<b>c:d\"e/f\\g|h?i*j", "a_b_c_d_e_f_g_h_i_j"},
        {"Norva Inc. . ", "Norva Inc"},
        {"Norva\t\r\n", "Norva"},
        {"  leading stays", "  leading stays"},
        {"...", std::nullopt},
        {" ", std::nullopt},
        {"", std::nullopt},
        {std::string(300, 'x'), std::string(255, 'x')},
        // Trimming comes before the cut, so a cut may end in a blank.
        {std::string(254, 'x') + " y", std::string(254, 'x') + " "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cleanedFolderName<char>(c.name), c.cleaned) << c.name;
    }
    // Reserved characters at the end turn into underscores and so survive the trimming; just the
    // final dot and blank go.
    EXPECT_EQ(cleanedFolderName<wchar_t>(L"Acme: \"Days\"?. "), std::wstring(L"Acme_ _Days__"));
}

// Points the platform's data folder at `home` for the life of the object.
class DataHome {
public:
    explicit DataHome(const std::filesystem::path& home) {
        const char* saved = std::getenv("XDG_DATA_HOME");
        // Copied before setenv runs, which may invalidate the pointer from getenv. nullopt records
        // that the variable was not set.
        m_saved = saved ? std::optional<std::string>(saved) : std::nullopt;
        setenv("XDG_DATA_HOME", home.c_str(), 1);
    }
    ~DataHome() {
        // A variable that was unset is removed again instead of being left empty.
        m_saved ? setenv("XDG_DATA_HOME", m_saved->c_str(), 1) : unsetenv("XDG_DATA_HOME");
    }

private:
    std::optional<std::string> m_saved;
};

TEST(ApplicationSupportFolder, IsMadeInsideThePlatformsDataFolder) {
    testing::TempFolder home;
    DataHome redirect(home.path());
    const auto folder = applicationSupportFolder();
    EXPECT_EQ(folder, home.path() / "dev.norva" / "Norva");
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // The default database must land in the same folder; its file appears once userVersion runs
    // the first statement.
    const auto database = NorvaDatabase::openDefault();
    EXPECT_EQ(database->file(), folder / "norva.sqlite");
    EXPECT_EQ(database->userVersion(), 4);
}

TEST(ApplicationSupportFolder, FailsWhenTheFolderCannotBeMade) {
    testing::TempFolder home;
    // A plain file takes the name of the parent folder, so neither folder can be created. The
    // temporary stream closes it before the call below.
    std::ofstream(home / "dev.norva") << "a file where the folder should be";
    DataHome redirect(home.path());
    try {
        applicationSupportFolder();
        FAIL() << "expected IoError";
    } catch (const IoError& error) {
        EXPECT_STREQ(error.what(), "Unable to get application support directory");
    }
}

} // namespace
} // namespace norva
