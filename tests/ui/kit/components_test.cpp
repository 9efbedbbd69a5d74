/*
 * Loads small pieces of QML into a real app window and works the shared components as a user
 * would, with clicks, key presses and drags. What happened is read back through QML properties,
 * item visibility and the router. Parameterised tests paste their parameter into the QML source,
 * so a parameter is QML text and not a value. Effects that take time, such as popup transitions
 * and refreshes, are waited for with the event loop running.
 */
#include "support/app_qml_window.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QJSValue>
#include <QQmlContext>
#include <QQmlProperty>
#include <QTest>
#include <utility>

namespace norva {
namespace {

using testing::AppQmlWindow;

constexpr QSize windowSize(420, 600);

// A name the object doesn't have gives an invalid QVariant, which reads as 0 or false, so a
// misspelt name can pass for a real answer.
QVariant property(const QObject* object, const char* name) {
    return QQmlProperty::read(object, QString::fromLatin1(name));
}

void click(AppQmlWindow& app, const QQuickItem* item) {
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, AppQmlWindow::centreOf(item));
    // Waiting for a frame lets the changes caused by the click reach the scene before the caller
    // checks it.
    app.waitForFrame();
}

class ComponentsTest : public ::testing::Test {
protected:
    AppQmlWindow app{false, Brightness::light};
};

// The action is QML source, where "null" means no action; tappable is the outcome expected for
// both the icon and the taps.
struct NoticeCase {
    const char* name;
    const char* action;
    bool tappable;
};

class NoticeBannerTest : public ComponentsTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeBannerTest, ShowsTheRefreshIconAndTakesTapsOnlyWithAnAction) {
    // The pasted action becomes a binding of the banner, so "parent" in it is the outer Item that
    // holds the taps counter.
    const QByteArray qml = R"(
        import QtQuick
        import Norva
        Item {
            property int taps: 0
            NorvaNoticeBanner {
                objectName: "banner"
                width: 400
                tone: NorvaNoticeBanner.Error
                message: "Couldn't sync"
                action: )" +
                           QByteArray(GetParam().action) +
                           R"(
            }
        })";
    QQuickItem* root = app.showText(qml, windowSize);
    QQuickItem* banner = app.find("banner");
    ASSERT_NE(banner, nullptr);

    EXPECT_EQ(app.find("notice-refresh-icon")->isVisible(), GetParam().tappable);
    click(app, banner);
    // Focus is set directly, so that Return tests the keyboard apart from the click. With an
    // action, one click and one Return make two taps.
    banner->forceActiveFocus();
    QTest::keyClick(&app.window(), Qt::Key_Return);
    EXPECT_EQ(property(root, "taps").toInt(), GetParam().tappable ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Actions, NoticeBannerTest,
                         ::testing::Values(NoticeCase{"None", "null", false},
                                           NoticeCase{"Counting", "() => parent.taps++", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EmptyStateCase {
    const char* name;
    const char* label;
    const char* action;
    bool button;
};

class EmptyStateTest : public ComponentsTest,
                       public ::testing::WithParamInterface<EmptyStateCase> {};

TEST_P(EmptyStateTest, OffersAButtonOnlyWithBothALabelAndAnAction) {
    // The label is pasted between quotes and the action without them, so a label must not contain
    // a quote itself.
    const QByteArray qml = R"(
        import QtQuick
        import Norva
        NorvaEmptyState {
            message: "No days yet"
            actionLabel: ")" +
                           QByteArray(GetParam().label) +
                           R"("
            action: )" + QByteArray(GetParam().action) +
                           R"(
        })";
    app.showText(qml, windowSize);
    EXPECT_EQ(app.find("empty-state-action")->isVisible(), GetParam().button);
}

INSTANTIATE_TEST_SUITE_P(LabelsAndActions, EmptyStateTest,
                         ::testing::Values(EmptyStateCase{"LabelOnly", "Add a day", "null", false},
                                           EmptyStateCase{"ActionOnly", "", "() => {}", false},
                                           EmptyStateCase{"Both", "Add a day", "() => {}", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The index is pasted in as text; "-1" gives a scaffold without a navigation bar.
QByteArray scaffold(const char* navigationIndex) {
    return R"(
        import QtQuick
        import Norva
        NorvaScaffold {
            title: "Frame"
            navigationIndex: )" +
           QByteArray(navigationIndex) + R"(
        })";
}

TEST_F(ComponentsTest, AScaffoldWithANavigationIndexShowsTheFourDestinationsAndNoBackButton) {
    // With a page pushed there is something to go back to, so a hidden back button is due to the
    // navigation index and not to an empty stack.
    app.router().push("/search");
    app.showText(scaffold("2"), windowSize);

    EXPECT_FALSE(app.find("scaffold-back")->isVisible());
    for (const char* name : {"navigation-0", "navigation-1", "navigation-2", "navigation-3"}) {
        ASSERT_NE(app.find(name), nullptr) << name;
        EXPECT_TRUE(app.find(name)->isVisible()) << name;
    }
    EXPECT_TRUE(property(app.find("navigation-2"), "chosen").toBool());

    // Choosing a destination replaces the pages with its location.
    click(app, app.find("navigation-1"));
    EXPECT_EQ(app.router().current().location, "/categories");
    // The pushed /search page must be gone as well, not merely covered by the new location.
    EXPECT_FALSE(app.router().canPop());
}

TEST_F(ComponentsTest, AScaffoldWithoutNavigationIndexGoesBackWhereTheRouteCan) {
    app.showText(scaffold("-1"), windowSize);
    EXPECT_EQ(app.find("navigation-bar"), nullptr);
    // Only the start page is on the stack here, so the button stays hidden until the push below.
    EXPECT_FALSE(app.find("scaffold-back")->isVisible());

    app.router().push("/search");
    app.waitForFrame();
    QQuickItem* back = app.find("scaffold-back");
    ASSERT_TRUE(back->isVisible());
    // Accessible.name is an attached property, which QQmlProperty can resolve only with the item's
    // QML context; the property helper above passes none.
    EXPECT_EQ(QQmlProperty::read(back, QStringLiteral("Accessible.name"), qmlContext(back)),
              QStringLiteral("Back"));
    click(app, back);
    EXPECT_EQ(app.router().current().location, "/");
}

// Dialogs and sheets close on Esc.
class EscapeTest : public ComponentsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EscapeTest, EscapeClosesIt) {
    // The parameter is the type's name, so each popup type listed below must offer a title,
    // open(), opened and visible.
    const QByteArray qml = R"(
        import QtQuick
        import Norva
        Item {
            )" + QByteArray(GetParam()) +
                           R"( {
                objectName: "popup"
                title: "Delete this day?"
            }
        })";
    QQuickItem* root = app.showText(qml, windowSize);
    // A popup is a QObject but not a QQuickItem, so it is looked up with findChild and not through
    // the window's item search.
    auto* popup = root->findChild<QObject*>(QStringLiteral("popup"));
    ASSERT_NE(popup, nullptr);
    QMetaObject::invokeMethod(popup, "open");
    // opened turns true only when the enter transition is over, so Esc is not sent to a popup that
    // is still appearing.
    ASSERT_TRUE(testing::waitUntil([popup] { return property(popup, "opened").toBool(); }));

    QTest::keyClick(&app.window(), Qt::Key_Escape);
    // A closing popup stays visible until its exit transition ends, which is why this waits
    // instead of checking at once.
    EXPECT_TRUE(testing::waitUntil([popup] { return !property(popup, "visible").toBool(); }));
}

INSTANTIATE_TEST_SUITE_P(Popups, EscapeTest, ::testing::Values("NorvaDialog", "NorvaBottomSheet"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(ComponentsTest, TabReachesAButtonThatEnterAndSpacePress) {
    const QByteArray qml = R"(
        import QtQuick
        import Norva
        Column {
            property int presses: 0
            NorvaTextField {
                objectName: "field"
                width: 300
                label: "Title"
            }
            NorvaButton {
                objectName: "button"
                text: "Save"
                onClicked: parent.presses++
            }
        })";
    QQuickItem* root = app.showText(qml, windowSize);
    // Starting in the field makes the button the next stop, so a single Tab must reach it.
    app.find("field")->forceActiveFocus();

    QTest::keyClick(&app.window(), Qt::Key_Tab);
    ASSERT_TRUE(app.find("button")->hasActiveFocus());
    QTest::keyClick(&app.window(), Qt::Key_Return);
    // Qt tells the main Return key from the keypad's Enter, so both are pressed; with Space that
    // makes the three presses expected below.
    QTest::keyClick(&app.window(), Qt::Key_Enter);
    QTest::keyClick(&app.window(), Qt::Key_Space);
    EXPECT_EQ(property(root, "presses").toInt(), 3);
}

// Pull-to-refresh on content that fits: the pull still works, the app's
// refresh keys run it while it is shown, and the indicator stays until the
// asynchronous action settles.
class PullToRefreshTest : public ComponentsTest {
protected:
    // The action returns a promise and keeps its resolve function in finish, so a refresh lasts
    // until the test calls settle. The Flickable's content is exactly as high as the view, which
    // leaves nothing to scroll.
    QQuickItem* showPage() {
        return app.showText(R"(
            import QtQuick
            import Norva
            Item {
                id: root
                property int runs: 0
                property var finish: null
                Flickable {
                    id: page
                    anchors.fill: parent
                    contentHeight: height
                }
                NorvaPullToRefresh {
                    objectName: "pull"
                    anchors.fill: parent
                    target: page
                    action: () => {
                        root.runs++
                        return new Promise(resolve => { root.finish = resolve })
                    }
                }
                AppShortcuts {}
            })",
                            windowSize);
    }

    // Calls the kept resolve function. The code waiting on a promise runs later, not inside this
    // call, so the event loop has to turn until refreshing falls back to false.
    void settle(QObject* root) {
        property(root, "finish").value<QJSValue>().call();
        testing::waitUntil([this] { return !property(app.find("pull"), "refreshing").toBool(); });
    }
};

TEST_F(PullToRefreshTest, TheRefreshKeysRefreshOnceUntilTheActionSettles) {
    QQuickItem* root = showPage();
    QQuickItem* pull = app.find("pull");
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_F5, Qt::NoModifier}, std::pair{Qt::Key_R, Qt::ControlModifier}}) {
        // The counter carries on from one key to the next, so each round compares with its own
        // starting value.
        const int before = property(root, "runs").toInt();
        QTest::keyClick(&app.window(), key, modifiers);
        // The second press comes while the first refresh is still open and must not start another,
        // so runs rises by one and not by two.
        QTest::keyClick(&app.window(), key, modifiers);
        app.waitForFrame();
        EXPECT_EQ(property(root, "runs").toInt(), before + 1);
        EXPECT_TRUE(property(pull, "refreshing").toBool());
        EXPECT_TRUE(app.find("refresh-indicator")->isVisible());

        settle(root);
        EXPECT_FALSE(property(pull, "refreshing").toBool());
        EXPECT_FALSE(app.find("refresh-indicator")->isVisible());
    }
}

TEST_F(PullToRefreshTest, APullDownRefreshesContentThatFits) {
    QQuickItem* root = showPage();
    QPoint at(200, 100);
    QTest::mousePress(&app.window(), Qt::LeftButton, {}, at);
    // Twenty steps of 15 pixels take the pointer from y 100 to y 400, inside the 600 pixel window.
    // The 16 ms between them make it a drag over time instead of one jump.
    for (int step = 0; step < 20; ++step) {
        at.ry() += 15;
        QTest::mouseMove(&app.window(), at, 16);
    }
    QTest::mouseRelease(&app.window(), Qt::LeftButton, {}, at, 16);
    EXPECT_TRUE(testing::waitUntil([root] { return property(root, "runs").toInt() == 1; }));
    settle(root);
}

// A Qt message handler is a plain function pointer and cannot capture anything, so what it finds
// is kept at namespace scope.
std::vector<QString> bindingLoopWarnings;

void keepBindingLoops(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("Binding loop"))) {
        bindingLoopWarnings.push_back(message);
    }
}

TEST_F(ComponentsTest, ADialogWithAWrappedTitleAndMessageLaysOutWithoutALoop) {
    const QByteArray qml = R"(
        import QtQuick
        import Norva
        Item {
            NorvaDialog {
                objectName: "popup"
                title: "Delete this category and every reference to it from the days?"
                message: "Days in this category will become uncategorized, and the widget forgets it."
            }
        })";
    // The list outlives a single test, so warnings from an earlier run must go first.
    bindingLoopWarnings.clear();
    // Installed before the QML is loaded, because bindings are evaluated from then on. While it is
    // in place, messages other than binding loops are dropped.
    const QtMessageHandler previous = qInstallMessageHandler(keepBindingLoops);
    // Narrower than the usual window, so that the title and the message have to wrap.
    QQuickItem* root = app.showText(qml, QSize(360, 600));
    auto* popup = root->findChild<QObject*>(QStringLiteral("popup"));
    QMetaObject::invokeMethod(popup, "open");
    const bool opened = testing::waitUntil([popup] { return property(popup, "opened").toBool(); });
    app.waitForFrame();
    // Put back before the first ASSERT, since a failed one returns from the test and would leave
    // the handler installed. That is why the result of the wait is kept in opened and checked
    // afterwards.
    qInstallMessageHandler(previous);

    ASSERT_TRUE(opened);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(bindingLoopWarnings.empty()) << bindingLoopWarnings.front().toStdString();
    const QQuickItem* message = app.find("dialog-message");
    // Makes sure the message really took more than one line; otherwise the checks would say
    // nothing about wrapped text.
    EXPECT_GT(message->height(), 40) << "the message wraps to two lines";
    // The dialog must leave the wrapped message its full height, or the text would be cut off.
    EXPECT_GE(property(popup, "availableHeight").toReal(), message->height());
}

} // namespace
} // namespace norva
