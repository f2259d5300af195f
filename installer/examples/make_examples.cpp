// Writes the example documents that the installer ships: six in "Examples", two lessons in
// "Examples/Lessons" and three turtle drawings in "Examples/VXLogo".
//   make_examples OUTPUT_FOLDER
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "language/BlockRecords.h"
#include "workbench/canvas/FlowchartBuilder.h"
#include "workbench/document/AlgDocument.h"

#ifndef QUILO_VERSION
#error "QUILO_VERSION must come from the build"
#endif

namespace {

using namespace quilo;

using TGrid = std::vector<TGridBlock>;

TGridBlock Make(int32_t kind, std::string text, int col, int row, int32_t link1 = -1, int32_t link2 = -1) {
  return GridBlock(kind, std::move(text), col, row, link1, link2);
}

// Start, one processing block, a counted loop (condition and body) and the end: the shape of
// most first lessons. The loop's body goes back to the condition.
TGrid Loop(const std::string &setup, const std::string &condition, const std::string &body,
                 const std::string &after, const std::string &note) {
  return {
      Make(bkStart, " ", 0, 0, 1),            // 0
      Make(bkPrzetwarzanie, setup, 0, 1, 2),  // 1
      Make(bkWarunek, condition, 0, 2, 4, 3), // 2
      Make(bkPrzetwarzanie, body, 1, 2, 2),   // 3
      Make(bkWeWY, after, 0, 3, 5),           // 4
      Make(bkKoniec, " ", 0, 4),              // 5
      GridNote(note, 2, 0),                       // 6
  };
}

const char *kNumbers = "dim a[8]\r\na[1]:=34\r\na[2]:=7\r\na[3]:=23\r\na[4]:=32\r\na[5]:=5\r\na[6]:=62\r\na[7]:=14\r\na[8]:=41";

TBlockArray SumAndMean() {
  return PlaceOnGrid(Loop(std::string("n:=8\r\n") + kNumbers + "\r\ns:=0\r\ni:=1", "i<=n", "s:=s+a[i]\r\ni:=i+1",
                       "mean:=s/n\r\nwrite s, mean",
                          "Sum and arithmetic mean\r\nof the numbers in an array."));
}

TBlockArray BubbleSort() {
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),                                                  // 0
      Make(bkPrzetwarzanie, std::string("n:=8\r\n") + kNumbers + "\r\ni:=1", 0, 1, 2),  // 1
      Make(bkWarunek, "i<n", 0, 2, 8, 3),                                           // 2
      Make(bkPrzetwarzanie, "j:=1", 1, 2, 4),                                       // 3
      Make(bkWarunek, "j<=n-i", 1, 3, 7, 5),                                        // 4
      Make(bkWarunek, "a[j]>a[j+1]", 2, 3, 11, 6),                                  // 5
      Make(bkPrzetwarzanie, "t:=a[j]\r\na[j]:=a[j+1]\r\na[j+1]:=t", 3, 3, 11),       // 6
      Make(bkPrzetwarzanie, "i:=i+1", 1, 4, 2),                                     // 7
      Make(bkPrzetwarzanie, "i:=1", 0, 5, 9),                                       // 8
      Make(bkWarunek, "i<=n", 0, 6, 13, 10),                                        // 9
      Make(bkWeWY, "write a[i]", 1, 6, 12),                                         // 10
      Make(bkPrzetwarzanie, "j:=j+1", 2, 4, 4),                                     // 11
      Make(bkPrzetwarzanie, "i:=i+1", 1, 7, 9),                                     // 12
      Make(bkKoniec, " ", 0, 8),                                                    // 13
      GridNote("Bubble sort: neighbours\r\nout of order swap places\r\nuntil none are.", 3, 0),  // 14
  });
}

TBlockArray LinearSearch() {
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),                                                            // 0
      Make(bkPrzetwarzanie, std::string("n:=8\r\n") + kNumbers + "\r\nx:=32\r\ni:=1", 0, 1, 2),  // 1
      Make(bkWarunek, "i<=n", 0, 2, 5, 3),                                                    // 2
      Make(bkWarunek, "a[i]==x", 1, 2, 4, 6),                                                 // 3
      Make(bkPrzetwarzanie, "i:=i+1", 1, 3, 2),                                               // 4
      Make(bkWeWY, "write 'not found'", 0, 4, 7),                                             // 5
      Make(bkWeWY, "write x, i", 2, 3, 7),                                                    // 6
      Make(bkKoniec, " ", 0, 5),                                                              // 7
      GridNote("Linear search: look at\r\nevery element in turn.", 3, 0),                         // 8
  });
}

TBlockArray BinarySearch() {
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),  // 0
      Make(bkPrzetwarzanie,
           "n:=10\r\ndim a[10]\r\ni:=1", 0, 1, 2),                       // 1
      Make(bkWarunek, "i<=n", 0, 2, 4, 3),                               // 2
      Make(bkPrzetwarzanie, "a[i]:=i*i+3\r\ni:=i+1", 1, 2, 2),           // 3
      Make(bkPrzetwarzanie, "x:=52\r\nlo:=1\r\nhi:=n\r\nfound:=0", 0, 3, 5),  // 4
      Make(bkWarunek, "lo<=hi", 0, 4, 11, 6),                            // 5
      Make(bkPrzetwarzanie, "mid:=(lo+hi) div 2", 1, 4, 7),              // 6
      Make(bkWarunek, "a[mid]==x", 1, 5, 8, 12),                         // 7
      Make(bkWarunek, "a[mid]<x", 2, 5, 9, 10),                          // 8
      Make(bkPrzetwarzanie, "hi:=mid-1", 2, 6, 5),                       // 9
      Make(bkPrzetwarzanie, "lo:=mid+1", 3, 6, 5),                       // 10
      Make(bkWeWY, "write x, found", 0, 7, 13),                          // 11
      Make(bkPrzetwarzanie, "found:=mid\r\nlo:=hi+1", 1, 6, 5),          // 12
      Make(bkKoniec, " ", 0, 8),                                         // 13
      GridNote("Binary search halves the\r\nsorted range at each step.", 4, 0),  // 14
  });
}

TBlockArray BaseConversion() {
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),  // 0
      Make(bkPrzetwarzanie, "d:='2026'\r\nb:=DecToBin(d)\r\nh:=DecToHex(d)\r\no:=DecToOct(d)\r\ns:=DecToSystem(7, d)",
           0, 1, 2),                                                                  // 1
      Make(bkWeWY, "write d, b, h, o, s", 0, 2, 3),                                   // 2
      Make(bkPrzetwarzanie, "back:=SystemToDec(7, s)\r\nsame:=BinToDec(b)", 0, 3, 4),  // 3
      Make(bkWeWY, "write back, same", 0, 4, 5),                                      // 4
      Make(bkKoniec, " ", 0, 5),                                                      // 5
      GridNote("Base conversion with the\r\nbuilt-in functions.", 1, 0),                  // 6
  });
}

TBlockArray GreatestCommonDivisor() {
  return PlaceOnGrid(Loop("a:=1071\r\nb:=462", "b<>0", "r:=a mod b\r\na:=b\r\nb:=r", "write a",
              "Euclid's algorithm: the\r\ngreatest common divisor."));
}

TBlockArray LessonLoops() {
  TGrid b = Loop("i:=1\r\ns:=0", "i<=10", "s:=s+i*i\r\ni:=i+1", "write s",
                       "Lesson 1: a loop repeats\r\nits body while the\r\ncondition holds.");
  b[3].Block.Kod = "write i\r\ns:=s+i*i\r\ni:=i+1";
  return PlaceOnGrid(b);
}

TBlockArray LessonConditions() {
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),                            // 0
      Make(bkPrzetwarzanie, "x:=-3", 0, 1, 2),                // 1
      Make(bkWarunek, "x<=3", 0, 2, 9, 3),                    // 2
      Make(bkWarunek, "x<0", 1, 2, 5, 4),                     // 3
      Make(bkWeWY, "write x, 'negative'", 2, 2, 8),           // 4
      Make(bkWarunek, "x==0", 1, 3, 7, 6),                    // 5
      Make(bkWeWY, "write x, 'zero'", 2, 3, 8),               // 6
      Make(bkWeWY, "write x, 'positive'", 1, 4, 8),           // 7
      Make(bkPrzetwarzanie, "x:=x+1", 3, 4, 2),               // 8
      Make(bkKoniec, " ", 0, 5),                              // 9
      GridNote("Lesson 2: a condition\r\nchooses the way on.", 4, 0),  // 10
  });
}

TBlockArray Spiral() {
  return PlaceOnGrid(Loop("Plansza()\r\nKolor(12)\r\ni:=1", "i<=60", "Idz(i*3)\r\nPrawo(91)\r\ni:=i+1", "write i",
              "A square spiral drawn\r\nby the turtle (VXLogo)."));
}

TBlockArray Star() {
  TGrid b = Loop("Plansza()\r\nKolor(9)\r\nPodnies()\r\nCofnij(80)\r\nUpusc()\r\ni:=1", "i<=5",
                       "Idz(160)\r\nPrawo(144)\r\ni:=i+1", "write i",
                       "A five-pointed star\r\n(VXLogo).");
  b[4].Block.Kod = "Napisz('Star')\r\nwrite i";
  return PlaceOnGrid(b);
}

TBlockArray Flower() {
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),                                    // 0
      Make(bkPrzetwarzanie, "Plansza()\r\nKolor(5)\r\nk:=1", 0, 1, 2),  // 1
      Make(bkWarunek, "k<=12", 0, 2, 7, 3),                           // 2
      Make(bkPrzetwarzanie, "j:=1", 1, 2, 4),                         // 3
      Make(bkWarunek, "j<=4", 1, 3, 6, 5),                            // 4
      Make(bkPrzetwarzanie, "Idz(70)\r\nPrawo(90)\r\nj:=j+1", 2, 3, 4),  // 5
      Make(bkPrzetwarzanie, "Prawo(30)\r\nk:=k+1", 1, 4, 2),          // 6
      Make(bkWeWY, "write k", 0, 5, 8),                               // 7
      Make(bkKoniec, " ", 0, 6),                                      // 8
      GridNote("Twelve squares turned\r\nabout one corner (VXLogo).", 3, 0),  // 9
  });
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::cerr << "usage: make_examples OUTPUT_FOLDER\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const struct {
    const char *name;
    TBlockArray blocks;
  } documents[] = {
      {"Sum and mean.alg", SumAndMean()},
      {"Bubble sort.alg", BubbleSort()},
      {"Linear search.alg", LinearSearch()},
      {"Binary search.alg", BinarySearch()},
      {"Base conversion.alg", BaseConversion()},
      {"Greatest common divisor.alg", GreatestCommonDivisor()},
      {"Lessons/Lesson 1 - Loops.alg", LessonLoops()},
      {"Lessons/Lesson 2 - Conditions.alg", LessonConditions()},
      {"VXLogo/Spiral.alg", Spiral()},
      {"VXLogo/Star.alg", Star()},
      {"VXLogo/Flower.alg", Flower()},
  };
  for (const auto &d : documents) {
    const std::filesystem::path path = dir / d.name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::string error;
    if (!WriteAlgorithmFile(path.string(), d.blocks, QUILO_VERSION, &error)) {
      std::cerr << "make_examples: " << path.string() << ": " << error << "\n";
      return 1;
    }
  }
  return 0;
}
