// Quilo: the flowchart workbench.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Vorlanix");
  QMainWindow window;
  window.setObjectName("main");
  window.setWindowTitle("Quilo");
  window.resize(1024, 700);
  window.show();
  // Runs the event loop until the application quits, by default when its last window closes, and
  // returns the exit code.
  return app.exec();
}
