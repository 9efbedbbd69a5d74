/*
 * Shows the dialogs that ask for a category's name in a real QML window and works them with key
 * presses and mouse clicks. A small page wraps the dialog and collects each answer it signals, a
 * name or a cancel, as tagged text. The fixture opens the dialog, waits for its name field to take
 * the focus, and reads the answers and the Save button back.
 */
#include "support/app_qml_window.h"
#include "support/qml_property.h"
#include "support/type_text.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QQmlProperty>
#include <QTest>

namespace norva {
namespace {

using testing::AppQmlWindow;
using testing::waitUntil;

using testing::property;

// Either name dialog in a window, with what it answered.
QByteArray dialogPage(const char* dialog) {
    // The dialog's type name is spliced into the page. Answers are assigned anew through concat
    // because pushing into a var array would not signal a change, and openDialog() is there
    // because C++ cannot reach the dialog by its QML id.
    return R"(
        import QtQuick
        import Norva
        Item {
            property var answers: []
            function openDialog() { dialog.open() }
            )" +
           QByteArray(dialog) + R"( {
                id: dialog
                onNameChosen: name => answers = answers.concat(["name:" + name])
                onCanceled: answers = answers.concat(["canceled"])
            }
        })";
}

class CategoryNameDialogTest : public ::testing::Test {
protected:
    // Waits for the focus before returning, since keys sent earlier would not reach the field. The
    // lookup is repeated inside the wait because the field is not shown until the dialog is.
    void open(const char* dialog) {
        root = window.showText(dialogPage(dialog), QSize(420, 500));
        QMetaObject::invokeMethod(root, "openDialog");
        ASSERT_TRUE(waitUntil([&] {
            field = window.findShown("category-name-field");
            return field && field->hasActiveFocus();
        })) << "the name field does not take the focus";
        window.waitForFrame();
    }

    bool saveEnabled() { return window.findShown("dialog-accept")->isEnabled(); }

    QStringList answers() { return property(root, "answers").toStringList(); }

    // Told by the name field no longer being shown, so it turns true only when the dialog has gone
    // from view; callers therefore wait for it.
    bool closed() { return window.findShown("category-name-field") == nullptr; }

    // The item must be shown, as the click goes to its centre in the window. The frame waited for
    // afterwards lets its effect settle.
    void click(const char* objectName) {
        QTest::mouseClick(&window.window(), Qt::LeftButton, {},
                          AppQmlWindow::centreOf(window.findShown(objectName)));
        window.waitForFrame();
    }

    AppQmlWindow window{false, Brightness::light};
    QQuickItem* root = nullptr;
    QQuickItem* field = nullptr;
};

TEST_F(CategoryNameDialogTest, SaveIsOffWhileTheNameIsBlankAndGivesTheTextAsTyped) {
    open("NewCategoryDialog");
    EXPECT_EQ(property(field, "text").toString(), "");
    EXPECT_FALSE(saveEnabled());

    testing::typeText(window.window(), QStringLiteral("   "));
    EXPECT_FALSE(saveEnabled());
    // Enter on a blank name does nothing.
    QTest::keyClick(&window.window(), Qt::Key_Return);
    window.waitForFrame();
    EXPECT_FALSE(closed());
    EXPECT_TRUE(answers().isEmpty());

    testing::typeText(window.window(), QStringLiteral("Trips "));
    EXPECT_TRUE(saveEnabled());
    click("dialog-accept");

    EXPECT_TRUE(waitUntil([&] { return closed(); }));
    // The three blanks typed first are still in front: the dialog checks for a blank name but
    // passes the text on untrimmed.
    EXPECT_EQ(answers(), QStringList{"name:   Trips "});
}

TEST_F(CategoryNameDialogTest, EnterOnANameClosesWithIt) {
    open("NewCategoryDialog");
    testing::typeText(window.window(), QStringLiteral("Work"));
    QTest::keyClick(&window.window(), Qt::Key_Return);

    EXPECT_TRUE(waitUntil([&] { return closed(); }));
    EXPECT_EQ(answers(), QStringList{"name:Work"});
}

TEST_F(CategoryNameDialogTest, CancelAndEscapeCloseWithoutAName) {
    open("NewCategoryDialog");
    testing::typeText(window.window(), QStringLiteral("Work"));
    click("dialog-reject");
    EXPECT_TRUE(waitUntil([&] { return closed(); }));

    // The same page and dialog are opened again, so text left from the first opening would show up
    // here.
    QMetaObject::invokeMethod(root, "openDialog");
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
    // A new opening starts empty again.
    EXPECT_EQ(property(field, "text").toString(), "");
    QTest::keyClick(&window.window(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return closed(); }));

    // One answer for each closing, and no name, although Work had been typed.
    EXPECT_EQ(answers(), (QStringList{"canceled", "canceled"}));
}

TEST_F(CategoryNameDialogTest, TheClearButtonEmptiesTheFieldAndKeepsTheFocus) {
    open("NewCategoryDialog");
    testing::typeText(window.window(), QStringLiteral("Work"));
    click("text-field-clear");

    EXPECT_EQ(property(field, "text").toString(), "");
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_FALSE(saveEnabled());
}

TEST_F(CategoryNameDialogTest, RenameStartsOnTheCurrentNameUnderItsLabel) {
    // Does not use open(), because the current name has to be set after the page is loaded and
    // before the dialog opens.
    root = window.showText(dialogPage("RenameCategoryDialog"), QSize(420, 500));
    QQmlProperty::write(root->findChild<QObject*>("rename-category-dialog"), "currentName", "Work");
    QMetaObject::invokeMethod(root, "openDialog");
    ASSERT_TRUE(waitUntil([&] {
        field = window.findShown("category-name-field");
        return field && field->hasActiveFocus();
    }));

    EXPECT_EQ(property(field, "text").toString(), "Work");
    EXPECT_EQ(property(field, "label").toString(), "Categories");
    EXPECT_TRUE(saveEnabled());
    // Selects the whole name so that the space replaces it, which leaves a blank name and turns
    // Save off. The backspace then removes the space, or the answer would be " Jobs".
    QTest::keyClick(&window.window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&window.window(), Qt::Key_Space);
    EXPECT_FALSE(saveEnabled());
    QTest::keyClick(&window.window(), Qt::Key_Backspace);
    testing::typeText(window.window(), QStringLiteral("Jobs"));
    QTest::keyClick(&window.window(), Qt::Key_Return);

    EXPECT_TRUE(waitUntil([&] { return closed(); }));
    EXPECT_EQ(answers(), QStringList{"name:Jobs"});
}

} // namespace
} // namespace norva
