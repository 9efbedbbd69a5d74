#pragma once

#include "support/app_qml_window.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QTest>
#include <string>

namespace norva::testing {

// The shown item of that name once it is there; fails the test when it
// never is.
inline QQuickItem* waitShown(AppQmlWindow& window, const std::string& objectName) {
    QQuickItem* item = nullptr;
    const bool appeared = waitUntil([&] {
        item = window.findShown(objectName.c_str());
        return item != nullptr;
    });
    EXPECT_TRUE(appeared) << objectName << " is not shown";
    return item;
}

inline bool isShown(const AppQmlWindow& window, const std::string& objectName) {
    return window.findShown(objectName.c_str()) != nullptr;
}

// A click at the centre of the shown item, and the frame after it.
inline void clickShown(AppQmlWindow& window, const std::string& objectName) {
    QQuickItem* item = waitShown(window, objectName);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(&window.window(), Qt::LeftButton, {}, AppQmlWindow::centreOf(item));
    window.waitForFrame();
}

} // namespace norva::testing
