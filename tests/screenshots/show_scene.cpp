/*
 * Takes one scene from preparation to a settled window. It settles twice: first so that afterShown
 * acts on a page that is already up, then so that the effects of afterShown can finish too.
 */
#include "screenshots/scene.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <chrono>

namespace norva::testing {

namespace {

void settle(AppQmlWindow& window, std::chrono::milliseconds time) {
    QElapsedTimer timer;
    timer.start();
    // The time must pass first and a frame come after it, so the last frame shows the state at the
    // end of the wait.
    waitUntil([&] { return timer.elapsed() > time.count(); });
    window.waitForFrame();
}

} // namespace

void showScene(AppQmlWindow& window, const Scene& scene, std::chrono::milliseconds settleTime) {
    scene.prepare(window);
    window.show(scene.page, scene.size);
    settle(window, settleTime);
    scene.afterShown(window);
    settle(window, settleTime);
}

} // namespace norva::testing
