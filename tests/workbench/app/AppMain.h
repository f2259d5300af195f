// A main window for the start-up room's tests: real statistics (to the test's server), no
// version-check thread or first-start About box, and a recorded end of the program.
#pragma once

#include <filesystem>
#include <memory>

#include "AppTestSupport.h"
#include "workbench/mainwindow/Startup.h"
#include "workbench/services/VersionInfo.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/MessageDialogs.h"
#include "tests/workbench/FakePresenter.h"

namespace quilo::test {

class AppMain : public Tmain {
 public:
  void StartUpdateCheck() override {}
  void ShowStartupAbout() override {}
  void NavigateHelpPage(const QString &) override {}
  void TerminateApplication() override { ++terminated; }
  void RealUpdateCheck() { Tmain::StartUpdateCheck(); }
  int terminated = 0;
};

using RecordingPresenter = FakePresenter;

class AppMainFixture : public AppFolderFixture {
 protected:
  void SetUp() override {
    AppFolderFixture::SetUp();
    previous_ = SetDialogPresenter(&presenter_);
    static TVersionInfo info(std::filesystem::read_symlink("/proc/self/exe").string());
    VersionInfo = &info;
    CommandLineArguments() = {};
    SetReleaseFileMode(false);
  }
  void TearDown() override {
    window_.reset();
    main = nullptr;
    SetDialogPresenter(previous_);
    AppFolderFixture::TearDown();
  }
  // hostSetting: the registry value the window reads its web host from.
  AppMain &MakeMain(const QString &hostSetting = {}) {
    if (!hostSetting.isEmpty()) {
      QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Orvenda", "VX");
      settings.setValue("1.0/WebHost", hostSetting);
      settings.setValue("1.0/IdVX", "ABCDEFGHIJKLMNOP");
      settings.sync();
    }
    window_ = std::make_unique<AppMain>();
    main = window_.get();
    window_->FormCreate();
    return *window_;
  }

  RecordingPresenter presenter_;
  DialogPresenter *previous_ = nullptr;
  std::unique_ptr<AppMain> window_;
};

}  // namespace quilo::test
