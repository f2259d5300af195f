// What the configuration dialog reads and sets: the options the main window holds.
#pragma once

#include <cstdint>
#include <string>

namespace quilo {

struct TConfigurationTarget {
  virtual bool ChangesOperators() const = 0;
  virtual void SetChangesOperators(bool value) = 0;
  virtual bool DynamiczneTablice() const = 0;
  virtual void SetDynamiczneTablice(bool value) = 0;
  virtual bool WielkoscLiter() const = 0;
  virtual void SetWielkoscLiter(bool value) = 0;
  virtual bool HighlightsBlocks() const = 0;
  // The highlighting option together with what shows it.
  virtual void SetPodswietlajBloki(bool on) = 0;
  virtual bool ConsoleInput() const = 0;
  virtual void SetConsoleInput(bool value) = 0;
  virtual bool ConsoleOutput() const = 0;
  virtual void SetConsoleOutput(bool value) = 0;
  virtual bool Pilot() const = 0;
  virtual void SetPilot(bool value) = 0;
  // The blocks' font: its name in code page 1250 and its size in points.
  virtual std::string BlockFontName() const = 0;
  virtual int32_t BlockFontSize() const = 0;
  virtual void SetBlockFont(const std::string &name, int32_t size) = 0;
  // False when the file could not be written.
  virtual bool SaveSettings() = 0;
  virtual void LoadSettings() = 0;
  // False once a save failed (until one succeeds): the file then holds older options than those in force.
  virtual bool SettingsFileCurrent() const = 0;

 protected:
  ~TConfigurationTarget() = default;
};

}  // namespace quilo
