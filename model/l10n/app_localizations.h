#pragma once

#include <string>
#include <string_view>

namespace norva {

// The text holder of the resolved locale. It carries no texts of its own:
// every text is an English/Chinese pair written where it is used, and the
// holder picks the member for its locale.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // The canonical name of the holder's locale: "en", "zh" or "zh_CN".
    virtual std::string_view localeName() const = 0;

    // Whether the Chinese member of a pair is shown.
    virtual bool isChinese() const = 0;

    std::string pick(std::string_view english, std::string_view chinese) const {
        return std::string(isChinese() ? chinese : english);
    }
};

class AppLocalizationsEn final : public AppLocalizations {
public:
    std::string_view localeName() const override { return "en"; }
    bool isChinese() const override { return false; }
};

class AppLocalizationsZh : public AppLocalizations {
public:
    std::string_view localeName() const override { return "zh"; }
    bool isChinese() const final { return true; }
};

// Chinese as spoken in China: the same texts as Chinese.
class AppLocalizationsZhCn final : public AppLocalizationsZh {
public:
    std::string_view localeName() const override { return "zh_CN"; }
};

} // namespace norva
