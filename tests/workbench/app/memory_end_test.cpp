// The program's end for lack of memory, through its real start-up and message loop: the message,
// then an exit status that says the program did not succeed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <new>

#include "AppTestSupport.h"
#include "tests/workbench/FakePresenter.h"
#include "tests/workbench/QuietMainWindow.h"
#include "tests/workbench/WorkbenchTestSupport.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/mainwindow/Startup.h"
#include "workbench/services/MessageDialogs.h"

namespace quilo::test {
namespace {

// Throws out of its event handler, as a routine that cannot get its memory would.
class Thrower : public QObject {
 public:
  bool event(QEvent *e) override {
    if (e->type() == QEvent::User) throw std::bad_alloc();
    return QObject::event(e);
  }
};

class MemoryEnd : public AppFolderFixture {
 protected:
  void SetUp() override {
    AppFolderFixture::SetUp();
    previous_ = SetDialogPresenter(&presenter_);
  }
  void TearDown() override {
    SetDialogPresenter(previous_);
    AppFolderFixture::TearDown();
  }
  FakePresenter presenter_;
  DialogPresenter *previous_ = nullptr;
};

TEST_F(MemoryEnd, AnEndForLackOfMemoryHasANonZeroExitStatus) {
  const struct {
    const char *name;
    bool outOfMemory;
    bool messageFails;  // showing the message runs out of memory too
    bool fails;
  } cases[] = {
      {"closed by the user", false, false, false},
      {"out of memory", true, false, true},
      {"out of memory, also while saying so", true, true, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    presenter_.shown.clear();
    presenter_.fallback = [&](const MessageDialogRequest &) -> int {
      if (c.messageFails) throw std::bad_alloc();
      return drOk;
    };
    Thrower thrower;
    QTimer::singleShot(0, [&] {
      if (!c.outOfMemory) {
        main->close();
        return;
      }
      QEvent event(QEvent::User);
      QCoreApplication::sendEvent(&thrower, &event);
    });
    LoopWatchdog watchdog(20000);
    const int status = RunProgram({}, [] { return new QuietMain; });
    ASSERT_FALSE(watchdog.Stop()) << "the program did not end";
    EXPECT_EQ(status != 0, c.fails) << status;
    if (c.outOfMemory) {
      ASSERT_EQ(presenter_.shown.size(), 1u);
      EXPECT_EQ(presenter_.shown[0].Caption, "Not enough memory");
    }
  }
}

}  // namespace
}  // namespace quilo::test
