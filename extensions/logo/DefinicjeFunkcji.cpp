// VXLogo: turtle graphics on a board in a window of the library's own.
#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "extensions/framework/FunkcjePomocniczeRozszerzen.h"
#include "extensions/logo/FrmVL.h"
#include "extensions/logo/UnitGfx.h"
#include "platform/Cp1250Text.h"
#include "platform/WindowsColor.h"

using namespace FunkcjePomocniczeRozszerzen;
using quilo::FromCp1250;
using quilo::ToQColor;
using vxlogo::TFormVL;

namespace DefinicjeFunkcji {

const char *const NazwaRozszerzenia = "Vorlanix Logo";
// "Rozszerzenie umożliwia rysowanie figur za pomocą tradycyjnego żółwia", CR LF CR LF, author.
const char *const OpisRozszerzenie =
    "Rozszerzenie umo\xBFliwia rysowanie figur za pomoc\xB9 tradycyjnego \xBF\xF3\xB3wia\r\n\r\n"
    "Autor: zesp\xF3\xB3 Quilo";
const char *const WersjaRozszerzenia = "1.2.0.0";

namespace {

const TFunkcja kFunkcje[] = {
    {"Plansza", "Funkcja pozwala wy\x9Cwietli\xE6 plansz\xEA po kt\xF3rej chcemy rysowa\xE6"},
    {"Ukryj", "Funkcja pozwala ukry\xE6 plansz\xEA po kt\xF3rej rysujemy"},
    {"Podnies", "Funkcja podnosi \xBF\xF3\xB3wia. Je\xBF" "eli \xBF\xF3\xB3w jest podniesiony to nie zostawia \x9Cladu(nie rysuje)"},
    {"Upusc", "Funkcja Upu\x9C" "ci\xE6 \xBF\xF3\xB3wia"},
    {"Idz", "Funkcja nakazuje \xBF\xF3\xB3wiowi posuni\xEA" "cie si\xEA naprz\xF3" "d o n krok\xF3w. Np.: Idz(n)"},
    {"Cofnij", "Funkcja nakazuje \xBF\xF3\xB3wiowi cofni\xEA" "cie si\xEA w ty\xB3 o n krok\xF3w. Np.: Cofnij(n)"},
    {"Prawo", "Funkcja nakazuje \xBF\xF3\xB3wiowi obr\xF3" "ci\xE6 si\xEA o n stopni w prawo. Np.: Prawo(n)"},
    {"Lewo", "Funkcja nakazuje \xBF\xF3\xB3wiowi obr\xF3" "ci\xE6 si\xEA o n stopni w lewo. Np.: Lewo(n)"},
    {"Kolor", "Funkcja umo\xBFliwia zmian\xEA koloru, kt\xF3rym rysuje \xBF\xF3\xB3w"},
    {"Wypelnij", "Funkcja nakazuje z\xF3\xB3wiowi wype\xB3ni\xE6 obszar w, kt\xF3rym znajduje si\xEA z\xF3\xB3w"},
    {"Napisz", "Funkcja pozwala napisa\xE6 dowolny tekst w miejscu gdzie znajduje si\xEA z\xF3\xB3w"},
    {"Wyczysc", "Funkcja pozwala wyczy\x9C" "ci\xE6 plansz\xEA oraz przenie\x9C\xE6 z\xF3\xB3wia na \x9Crodek"},
};

const char *const kNieZainicjowane = "VL nie zainicjowane!";
// "Błędna liczba parametrów. Funkcję należy wywołać bez parametrów!"
const char *const kBezParametrow =
    "B\xB3\xEA" "dna liczba parametr\xF3w. Funkcj\xEA nale\xBFy wywo\xB3" "a\xE6 bez parametr\xF3w!";
// "Błędna liczba parametrów. Wymagany jeden parametr!"
const char *const kJedenParametr = "B\xB3\xEA" "dna liczba parametr\xF3w. Wymagany jeden parametr!";
// "Zły typ parametru dla funkcji!"
const char *const kZlyTyp = "Z\xB3y typ parametru dla funkcji!";
// "Zły typ parametru dla funkcji(Wymagany tekst)!"
const char *const kZlyTypTekst = "Z\xB3y typ parametru dla funkcji(Wymagany tekst)!";
// Only where the host has no window system (the headless runner).
// "Żółw wymaga okna, a program działa bez systemu okien."
const char *const kBrakSystemuOkien = "\xAF\xF3\xB3w wymaga okna, a program dzia\xB3" "a bez systemu okien.";

// Colours of Kolor, 0x00BBGGRR.
const uint32_t kKolory[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                              0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// The turtle and the drawing canvas' pen, brush and font colours and drawing position.
struct TStanZolwia {
  uint32_t Kolor = 0xFFFFFF;
  int32_t X = 0, Y = 0;
  double Kierunek = 270;
  bool Opuszczony = true;
  uint32_t KolorPiora = 0x000000, KolorPedzla = 0xFFFFFF, KolorCzcionki = 0x000000;
  int32_t PozycjaX = 0, PozycjaY = 0;
};

TStanZolwia StanZolwia;
TFormVL *FormVL = nullptr;
bool StartBezOkien = false;  // started where no window can exist

bool MamyAplikacje() {
  auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread();
}

void Przerysuj() {
  if (!FormVL) return;
  FormVL->TurtleX = StanZolwia.X;
  FormVL->TurtleY = StanZolwia.Y;
  FormVL->TurtleHeading = StanZolwia.Kierunek;
  FormVL->TurtlePenDown = StanZolwia.Opuszczony;
  FormVL->Redraw();
}

void Wyczysc() {
  QImage &rys = FormVL->BitmapRysunku;
  rys.fill(Qt::white);
  StanZolwia.KolorPedzla = 0xFFFFFF;
  StanZolwia.Kolor = 0xFFFFFF;
  const QSize outer = FormVL->OuterSize();
  StanZolwia.X = outer.width() / 2;
  StanZolwia.Y = outer.height() / 2;
  StanZolwia.Kierunek = 270;
  StanZolwia.Opuszczony = true;
  StanZolwia.PozycjaX = StanZolwia.X;
  StanZolwia.PozycjaY = StanZolwia.Y;
  Przerysuj();
}

// The turtle's coordinates are 32-bit. A walk that would leave that range is shortened along
// the heading, so the line keeps its direction and ends where the range ends.
void Idz(double n) {
  const int32_t x0 = StanZolwia.X, y0 = StanZolwia.Y;
  const double a = StanZolwia.Kierunek * std::numbers::pi / 180.0;
  // No walk inside the range is longer than 2^33 steps; a longer one (or an infinite one) is
  // taken as that long before it is shortened, so every product below stays finite.
  constexpr double kLongest = 8589934592.0;
  n = std::isnan(n) ? 0 : std::clamp(n, -kLongest, kLongest);
  const double dx = std::cos(a) * n, dy = std::sin(a) * n;
  double part = 1;
  const auto keepInside = [&part](int32_t from, double d) {
    const double to = double(from) + vxlogo::RoundHalfEven(d);
    if (to > double(INT32_MAX)) part = std::min(part, (double(INT32_MAX) - from) / d);
    if (to < double(INT32_MIN)) part = std::min(part, (double(INT32_MIN) - from) / d);
  };
  keepInside(x0, dx);
  keepInside(y0, dy);
  const auto walk = [](int32_t from, double d) {
    const double to = double(from) + vxlogo::RoundHalfEven(d);
    return int32_t(std::clamp(to, double(INT32_MIN), double(INT32_MAX)));
  };
  StanZolwia.X = walk(x0, dx * part);
  StanZolwia.Y = walk(y0, dy * part);
  if (StanZolwia.Opuszczony)
    vxlogo::DrawLine(FormVL->BitmapRysunku, x0, y0, StanZolwia.X, StanZolwia.Y, ToQColor(StanZolwia.KolorPiora).rgb());
  StanZolwia.PozycjaX = StanZolwia.X;
  StanZolwia.PozycjaY = StanZolwia.Y;
  Przerysuj();
}

// The turn is folded into one revolution first (exactly), so the heading stays finite whatever
// the angle. Whole turns then come off as the turtle always took them: a right turn only above
// 360, a left turn only below 0, so a turn by a negative angle may leave the heading outside
// 0..360 and a walk follows that heading. A turn moves the heading by less than one revolution,
// so the loops never take off more turns than were made.
void Prawo(double d) {
  if (!std::isfinite(d)) return;  // no direction to turn to
  double &h = StanZolwia.Kierunek;
  h += std::fmod(d, 360.0);
  while (h > 360) h -= 360;
}

void Lewo(double d) {
  if (!std::isfinite(d)) return;
  double &h = StanZolwia.Kierunek;
  h -= std::fmod(d, 360.0);
  while (h < 0) h += 360;
}

void Napisz(const std::string &text) {
  StanZolwia.KolorCzcionki = StanZolwia.Kolor;
  QPainter p(&FormVL->BitmapRysunku);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(12);
  font.setStyleStrategy(QFont::NoAntialias);
  p.setFont(font);
  p.setPen(ToQColor(StanZolwia.KolorCzcionki));
  const QString s = FromCp1250(text);
  const QFontMetrics fm(font);
  p.drawText(QPoint(StanZolwia.X, StanZolwia.Y + fm.ascent()), s);
}

bool BezParametrow(const std::string &n) {
  return n == "Plansza" || n == "Ukryj" || n == "Podnies" || n == "Upusc" || n == "Wypelnij" || n == "Wyczysc";
}
bool ZLiczba(const std::string &n) { return n == "Idz" || n == "Cofnij" || n == "Prawo" || n == "Lewo" || n == "Kolor"; }

}  // namespace

const int IloscFunkcji = int(sizeof kFunkcje / sizeof kFunkcje[0]);
const TFunkcja *const ListaFunkcji = kFunkcje;

void InicjujRozszerzenie() {
  if (FormVL) return;
  if (!MamyAplikacje()) {
    StartBezOkien = true;
    return;
  }
  StartBezOkien = false;
  FormVL = new TFormVL();
  Wyczysc();
}

void KompilujAlgorytm() {
  if (FormVL) Wyczysc();
}

void ZakonczAlgorytm() {
  if (FormVL) FormVL->hide();
}

void ZakonczRozszerzenie() {
  if (!FormVL) return;
  if (FormVL->isVisible()) FormVL->hide();
  delete FormVL;  // synchronously: no window may outlive the library's code
  FormVL = nullptr;
}

void WykonajFunkcje(const std::string &nazwa) {
  if (!FormVL) {
    OpisBleduWywolaniaFunkcji = StartBezOkien ? kBrakSystemuOkien : kNieZainicjowane;
    return;
  }
  if (BezParametrow(nazwa)) {
    if (IleParametrow() != 0) {
      OpisBleduWywolaniaFunkcji = kBezParametrow;
      return;
    }
    if (nazwa == "Plansza") {
      FormVL->show();
      FormVL->raise();
      Przerysuj();
    } else if (nazwa == "Ukryj") {
      FormVL->hide();
    } else if (nazwa == "Podnies") {
      StanZolwia.Opuszczony = false;
      Przerysuj();
    } else if (nazwa == "Upusc") {
      StanZolwia.Opuszczony = true;
      Przerysuj();
    } else if (nazwa == "Wypelnij") {
      vxlogo::BorderFill(FormVL->BitmapRysunku, StanZolwia.X, StanZolwia.Y, ToQColor(StanZolwia.KolorPedzla).rgb(),
                         ToQColor(StanZolwia.Kolor).rgb());
      Przerysuj();
    } else {
      Wyczysc();
    }
    return;
  }
  const bool liczba = ZLiczba(nazwa);
  if (!liczba && nazwa != "Napisz") return;  // not a function of this library
  if (IleParametrow() != 1) {
    OpisBleduWywolaniaFunkcji = kJedenParametr;
    return;
  }
  double n = 0;
  if (liczba && !Liczba(Parametry[0], n, false)) {
    OpisBleduWywolaniaFunkcji = kZlyTyp;
    return;
  }
  const std::string *tekst = std::get_if<std::string>(&Parametry[0]);
  if (!liczba && !tekst) {
    OpisBleduWywolaniaFunkcji = kZlyTypTekst;
    return;
  }
  if (nazwa == "Idz") {
    Idz(vxlogo::RoundHalfEven(n));
  } else if (nazwa == "Cofnij") {
    Idz(-vxlogo::RoundHalfEven(n));
  } else if (nazwa == "Prawo") {
    Prawo(n);
    Przerysuj();
  } else if (nazwa == "Lewo") {
    Lewo(n);
    Przerysuj();
  } else if (nazwa == "Kolor") {
    const int32_t k = vxlogo::RoundToInt32(n);
    const uint32_t c = (k >= 0 && k < 16) ? kKolory[k] : 0x000000;
    StanZolwia.Kolor = StanZolwia.KolorPiora = StanZolwia.KolorPedzla = StanZolwia.KolorCzcionki = c;
  } else {
    Napisz(*tekst);
    Przerysuj();
  }
  RezultatWykonaniaFunkcji = std::string();
}

}  // namespace DefinicjeFunkcji
