// The commands of the main window, one row each: the window's design makes them from here, and
// a part that needs one of them takes the window's action (or makes it from the same row when
// it works without the window). The tools have their own table (kToolTable).
#pragma once

#include <QStyle>

class QAction;
class QObject;
class QWidget;

namespace quilo {

struct TActionRow {
  const char *Name;  // objectName
  const char *Caption;
  const char *Keys;  // portable text of the shortcut, "" for none
  const char *Category;
  // The style's standard picture; SP_CustomBase: the command's own drawing (CommandImage).
  QStyle::StandardPixmap Picture = QStyle::SP_CustomBase;
  const char *Hint = "";  // tool tip and status tip
};

inline constexpr QStyle::StandardPixmap kDrawnPicture = QStyle::SP_CustomBase;

// In the order the window makes them.
inline constexpr TActionRow kActionTable[] = {
    {"ActionNowySchemat", "New schema", "Ctrl+N", "File", QStyle::SP_FileIcon},
    {"ActionOtworzPlik", "Open", "Ctrl+O", "File", QStyle::SP_DialogOpenButton},
    {"ActionZapiszPlik", "Save", "Ctrl+S", "File", QStyle::SP_DialogSaveButton},
    {"ActionZapiszJako", "Save as ...", "", "File"},
    {"ActionZamknijPlikZAlgorytmem", "Close", "", "File"},
    {"ActionEksportujDoSchowka", "Export to clipboard", "", "File"},
    {"ActionEksportujDoPliku", "Export to file", "", "File"},
    {"ActionUstawieniaDrukarki", "Printer settings", "", "File"},
    {"ActionDrukuj", "Print", "", "File"},
    {"ActionZamknijProgram", "Quit", "Ctrl+Q", "File"},
    {"ActionCofnij", "Undo", "Ctrl+Z", "Edit", QStyle::SP_ArrowBack},
    {"ActionWytnij", "Cut", "Ctrl+X", "Edit"},
    {"ActionKopiuj", "Copy", "Ctrl+C", "Edit"},
    {"ActionWklej", "Paste", "Ctrl+V", "Edit"},
    {"ActionUsunPolaczenia", "Remove connections", "Ctrl+D", "Edit"},
    // The keys of virtual key codes 0xDB and 0xDD: the square brackets of a US keyboard.
    {"ActionWyrownajPionowo", "Align vertical centers", "Ctrl+[", "Edit"},
    {"ActionWyrownajPoziomo", "Align horizontal centers", "Ctrl+]", "Edit"},
    {"ActionLamana", "Simple links", "", "View"},
    {"ActionWezel", "Show/hide nodes", "", "View"},
    {"ActionKompiluj", "Compile algorithm", "Ctrl+F9", "Run"},
    {"ActionUruchom", "Run algorithm", "F9", "Run"},
    {"ActionUruchomKrokPoKroku", "Step over algorithm", "F4", "Run"},
    {"ActionWstrzymaj", "Pause", "F12", "Run"},
    {"ActionWznowWykonywanie", "Resume execution", "F11", "Run"},
    {"ActionNastepnaInstrukcja", "Ne&xt instruction", "F8", "Run"},
    {"ActionNastepnyBlok", "Next block", "F6", "Run"},
    {"ActionNastepnaMikroInstrukcja", "Next micro in&struction", "F7", "Run", kDrawnPicture,
     "Execute next instruction for expression"},
    {"ActionZakonczWykonywanie", "End algorithm execution", "F2", "Run"},
    {"ActionPodswietlaj", "Highlight blocks", "", "View"},
    {"ActionKonfiguracja", "Configuration", "", "Options"},
    {"ActionMenagerRozszerzen", "Extension manager", "", "Options"},
    {"ActionPomoc", "Help", "F1", "Help", QStyle::SP_DialogHelpButton},
    {"ActionWWW", "Program website", "", "Help"},
    {"ActionOProgramie", "About ...", "", "Help"},
    // Visibility switches of the two panels that belong to the editor and analysis windows.
    {"visibleTolggleNarzedzia", "Algorithm analysis tools", "", "View"},
    {"visibleToggleNadzedziaMenu", "Algorithm analysis tools", "", "View"},
    {"visibleToggleCode", "Source code", "", "View"},
    {"visibleToggleCodeMenu", "Source code", "", "View"},
};

// Makes the action of a row, owned by `owner`; a widget owner also takes it among its actions,
// so that its shortcut works in the window.
QAction *CreateAction(const TActionRow &row, QObject *owner);
// The window's action of this name; without a window, or when the window has none, the action
// is made from its row and owned by `owner`. The name must be one of the table's.
QAction *TakeAction(QWidget *window, const char *name, QObject *owner);

}  // namespace quilo
