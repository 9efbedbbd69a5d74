pragma Singleton

import QtQuick

// The main navigation's destinations, in their order, for the bar and the
// rail alike. The font has no outlined magnifier or gear: those two keep
// one glyph and show the choice by colour and pill alone.
QtObject {
    readonly property var all: [
        { location: "/", english: "Home", chinese: "首页", outlined: "calendar_today", filled: "event" },
        { location: "/categories", english: "Categories", chinese: "分类", outlined: "folder_open", filled: "folder" },
        { location: "/search", english: "Search", chinese: "搜索", outlined: "search", filled: "search" },
        { location: "/settings", english: "Settings", chinese: "设置", outlined: "settings", filled: "settings" },
    ]
}
