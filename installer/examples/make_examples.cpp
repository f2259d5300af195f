// Writes the example documents that the installer ships: six in "Examples", two lessons in
// "Examples/Lessons" and three turtle drawings in "Examples/VXLogo".
//   make_examples OUTPUT_FOLDER
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "language/BlockRecords.h"
#include "tools/ToolArguments.h"
#include "workbench/canvas/FlowchartBuilder.h"
#include "workbench/document/AlgDocument.h"

#ifndef QUILO_VERSION
#error "QUILO_VERSION must come from the build"
#endif

namespace {

using namespace quilo;

using TGrid = std::vector<TGridBlock>;

// Links are indexes into the same grid vector, and -1, the default, means no link, as the end
// blocks use.
TGridBlock Make(int32_t kind, std::string text, int col, int row, int32_t link1 = -1, int32_t link2 = -1) {
  return GridBlock(kind, std::move(text), col, row, link1, link2);
}

// Start, one processing block, a counted loop (condition and body) and the end: the shape of
// most first lessons. The body goes back to the condition through two connector nodes above
// it, clear of the condition's "Yes" arrow.
TGrid Loop(const std::string &setup, const std::string &condition, const std::string &body,
                 const std::string &after, const std::string &note) {
  // Positions in the vector are the link targets, as the index comments mark. The note at index 6
  // takes a place too, so the connector nodes are 7 and 8. The condition's first link leads past
  // the loop to 4 and its second into the body at 3. The way back runs from body 3 to node 8
  // (column 1, row 2), then node 7 (column 0, row 2), then the condition. The setup block also
  // enters through node 7.
  return {
      Make(bkStart, " ", 0, 0, 1),            // 0
      Make(bkPrzetwarzanie, setup, 0, 1, 7),  // 1
      Make(bkWarunek, condition, 0, 3, 4, 3), // 2
      Make(bkPrzetwarzanie, body, 1, 3, 8),   // 3
      Make(bkWeWY, after, 0, 4, 5),           // 4
      Make(bkKoniec, " ", 0, 5),              // 5
      GridNote(note, 2, 0),                   // 6
      Make(bkWezel, " ", 0, 2, 2),            // 7
      Make(bkWezel, " ", 1, 2, 7),            // 8
  };
}

// Eight values for a[1] to a[8], one per line, joined with CRLF as all block text here is. Each
// document that uses them sets n:=8 to match.
const char *kNumbers = "dim a[8]\r\na[1]:=34\r\na[2]:=7\r\na[3]:=23\r\na[4]:=32\r\na[5]:=5\r\na[6]:=62\r\na[7]:=14\r\na[8]:=41";

// The values add up to 34+7+23+32+5+62+14+41 = 218, so the document writes 218 and a mean of 218/8
// = 27.25.
TBlockArray SumAndMean() {
  return PlaceOnGrid(Loop(std::string("n:=8\r\n") + kNumbers + "\r\ns:=0\r\ni:=1", "i<=n", "s:=s+a[i]\r\ni:=i+1",
                       "mean:=s/n\r\nwrite s, mean",
                          "Sum and arithmetic mean\r\nof the numbers in an array."));
}

// Each loop goes back to its condition through connector nodes, so that no link crosses a block.
TBlockArray BubbleSort() {
  // The outer loop on i is at condition 2, the inner loop on j at condition 4 and the swap at 6,
  // and then a second loop writes the array. The inner way back runs from 11 through nodes 22 and
  // 23 in column 3 to node 21. The outer way back runs from 7 through nodes 16 and 17 to node 15.
  // The output loop uses 12, 19, 20 and 18. The array comes out as 5, 7, 14, 23, 32, 34, 41, 62.
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),                                                  // 0
      Make(bkPrzetwarzanie, std::string("n:=8\r\n") + kNumbers + "\r\ni:=1", 0, 1, 15),  // 1
      Make(bkWarunek, "i<n", 0, 3, 8, 3),                                           // 2
      Make(bkPrzetwarzanie, "j:=1", 2, 3, 21),                                      // 3
      Make(bkWarunek, "j<=n-i", 2, 5, 7, 5),                                        // 4
      Make(bkWarunek, "a[j]>a[j+1]", 4, 5, 11, 6),                                  // 5
      Make(bkPrzetwarzanie, "t:=a[j]\r\na[j]:=a[j+1]\r\na[j+1]:=t", 5, 5, 11),       // 6
      Make(bkPrzetwarzanie, "i:=i+1", 2, 7, 16),                                    // 7
      Make(bkPrzetwarzanie, "i:=1", 0, 8, 18),                                      // 8
      Make(bkWarunek, "i<=n", 0, 10, 13, 10),                                       // 9
      Make(bkWeWY, "write a[i]", 2, 10, 12),                                        // 10
      Make(bkPrzetwarzanie, "j:=j+1", 4, 6, 22),                                    // 11
      Make(bkPrzetwarzanie, "i:=i+1", 2, 11, 19),                                   // 12
      Make(bkKoniec, " ", 0, 12),                                                   // 13
      GridNote("Bubble sort: neighbours\r\nout of order swap places\r\nuntil none are.", 5, 0),  // 14
      Make(bkWezel, " ", 0, 2, 2),                                                  // 15
      Make(bkWezel, " ", 1, 7, 17),                                                 // 16
      Make(bkWezel, " ", 1, 2, 15),                                                 // 17
      Make(bkWezel, " ", 0, 9, 9),                                                  // 18
      Make(bkWezel, " ", 1, 11, 20),                                                // 19
      Make(bkWezel, " ", 1, 9, 18),                                                 // 20
      Make(bkWezel, " ", 2, 4, 4),                                                  // 21
      Make(bkWezel, " ", 3, 6, 23),                                                 // 22
      Make(bkWezel, " ", 3, 4, 21),                                                 // 23
  });
}

// x:=32 is a[4], so the search stops with i=4 and writes 32 and 4. Both writes lead straight to
// the end at 7. The step i:=i+1 goes back to condition 2 through nodes 10, 11 and 9.
TBlockArray LinearSearch() {
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),                                                            // 0
      Make(bkPrzetwarzanie, std::string("n:=8\r\n") + kNumbers + "\r\nx:=32\r\ni:=1", 0, 1, 9),  // 1
      Make(bkWarunek, "i<=n", 0, 3, 5, 3),                                                    // 2
      Make(bkWarunek, "a[i]==x", 2, 3, 4, 6),                                                 // 3
      Make(bkPrzetwarzanie, "i:=i+1", 2, 4, 10),                                              // 4
      Make(bkWeWY, "write 'not found'", 0, 5, 7),                                             // 5
      Make(bkWeWY, "write x, i", 3, 5, 7),                                                    // 6
      Make(bkKoniec, " ", 0, 6),                                                              // 7
      GridNote("Linear search: look at\r\nevery element in turn.", 3, 0),                     // 8
      Make(bkWezel, " ", 0, 2, 2),                                                            // 9
      Make(bkWezel, " ", 1, 4, 11),                                                           // 10
      Make(bkWezel, " ", 1, 2, 9),                                                            // 11
  });
}

// The three ways back to the search loop's condition meet in a row of connector nodes below
// them; each loop goes back to its condition through nodes, so that no link crosses a block.
TBlockArray BinarySearch() {
  // The fill loop makes a[i] = i*i+3: 4, 7, 12, 19, 28, 39, 52, 67, 84, 103. Searching for 52, mid
  // 5 (28) sets lo to 6, mid 8 (67) sets hi to 7, mid 6 (39) sets lo to 7, and mid 7 finds it.
  // found:=7 and lo:=hi+1 then end the loop, so 52 and 7 are written. hi:=mid-1 enters the node
  // row at 18, lo:=mid+1 at 17 and the found block at 16. The row leads through 19 and 20 to node
  // 15.
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),  // 0
      Make(bkPrzetwarzanie,
           "n:=10\r\ndim a[10]\r\ni:=1", 0, 1, 21),                       // 1
      Make(bkWarunek, "i<=n", 0, 3, 4, 3),                                 // 2
      Make(bkPrzetwarzanie, "a[i]:=i*i+3\r\ni:=i+1", 2, 3, 22),            // 3
      Make(bkPrzetwarzanie, "x:=52\r\nlo:=1\r\nhi:=n\r\nfound:=0", 0, 4, 15),  // 4
      Make(bkWarunek, "lo<=hi", 0, 6, 11, 6),                              // 5
      Make(bkPrzetwarzanie, "mid:=(lo+hi) div 2", 2, 6, 7),                // 6
      Make(bkWarunek, "a[mid]==x", 2, 7, 8, 12),                           // 7
      Make(bkWarunek, "a[mid]<x", 2, 8, 9, 10),                            // 8
      Make(bkPrzetwarzanie, "hi:=mid-1", 2, 9, 18),                        // 9
      Make(bkPrzetwarzanie, "lo:=mid+1", 3, 9, 17),                        // 10
      Make(bkWeWY, "write x, found", 0, 10, 13),                           // 11
      Make(bkPrzetwarzanie, "found:=mid\r\nlo:=hi+1", 4, 7, 16),           // 12
      Make(bkKoniec, " ", 0, 11),                                          // 13
      GridNote("Binary search halves the\r\nsorted range at each step.", 4, 0),  // 14
      Make(bkWezel, " ", 0, 5, 5),                                         // 15
      Make(bkWezel, " ", 4, 10, 17),                                       // 16
      Make(bkWezel, " ", 3, 10, 18),                                       // 17
      Make(bkWezel, " ", 2, 10, 19),                                       // 18
      Make(bkWezel, " ", 1, 10, 20),                                       // 19
      Make(bkWezel, " ", 1, 5, 15),                                        // 20
      Make(bkWezel, " ", 0, 2, 2),                                         // 21
      Make(bkWezel, " ", 2, 2, 21),                                        // 22
  });
}

// A straight line: each block links to the next, so no connector nodes are needed.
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

// 1071 mod 462 = 147, 462 mod 147 = 21 and 147 mod 21 = 0, so the loop ends with a = 21, which is
// written.
TBlockArray GreatestCommonDivisor() {
  return PlaceOnGrid(Loop("a:=1071\r\nb:=462", "b<>0", "r:=a mod b\r\na:=b\r\nb:=r", "write a",
              "Euclid's algorithm: the\r\ngreatest common divisor."));
}

// Index 3 is Loop's body, and the replaced text also writes i on each pass. The sum of the squares
// of 1 to 10, written at the end, is 385.
TBlockArray LessonLoops() {
  TGrid b = Loop("i:=1\r\ns:=0", "i<=10", "s:=s+i*i\r\ni:=i+1", "write s",
                       "Lesson 1: a loop repeats\r\nits body while the\r\ncondition holds.");
  b[3].Block.Kod = "write i\r\ns:=s+i*i\r\ni:=i+1";
  return PlaceOnGrid(b);
}

// The three writes meet in connector nodes on the right; the way back to the condition runs
// along column 1.
TBlockArray LessonConditions() {
  // x runs from -3 to 3 in seven passes: -3 to -1 are written as negative, 0 as zero and 1 to 3 as
  // positive. The first link of condition 3 goes to condition 5, and the first link of condition 5
  // goes to the positive write. Node 12 leads to 13 and then 14, which goes to x:=x+1 and back
  // through 15, 16 and 11.
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),                            // 0
      Make(bkPrzetwarzanie, "x:=-3", 0, 1, 11),               // 1
      Make(bkWarunek, "x<=3", 0, 3, 9, 3),                    // 2
      Make(bkWarunek, "x<0", 2, 3, 5, 4),                     // 3
      Make(bkWeWY, "write x, 'negative'", 3, 3, 12),          // 4
      Make(bkWarunek, "x==0", 2, 4, 7, 6),                    // 5
      Make(bkWeWY, "write x, 'zero'", 3, 4, 13),              // 6
      Make(bkWeWY, "write x, 'positive'", 2, 5, 14),          // 7
      Make(bkPrzetwarzanie, "x:=x+1", 4, 7, 15),              // 8
      Make(bkKoniec, " ", 0, 8),                              // 9
      GridNote("Lesson 2: a condition\r\nchooses the way on.", 4, 0),  // 10
      Make(bkWezel, " ", 0, 2, 2),                            // 11
      Make(bkWezel, " ", 4, 3, 13),                           // 12
      Make(bkWezel, " ", 4, 4, 14),                           // 13
      Make(bkWezel, " ", 4, 5, 8),                            // 14
      Make(bkWezel, " ", 1, 7, 16),                           // 15
      Make(bkWezel, " ", 1, 2, 11),                           // 16
  });
}

// The body runs for i = 1 to 60, so the write after the loop shows 61.
TBlockArray Spiral() {
  return PlaceOnGrid(Loop("Plansza()\r\nKolor(12)\r\ni:=1", "i<=60", "Idz(i*3)\r\nPrawo(91)\r\ni:=i+1", "write i",
              "A square spiral drawn\r\nby the turtle (VXLogo)."));
}

// Index 4 is Loop's block after the loop, and its text is replaced. The body runs five times, so i
// is written as 6.
TBlockArray Star() {
  TGrid b = Loop("Plansza()\r\nKolor(9)\r\nPodnies()\r\nCofnij(80)\r\nUpusc()\r\ni:=1", "i<=5",
                       "Idz(160)\r\nPrawo(144)\r\ni:=i+1", "write i",
                       "A five-pointed star\r\n(VXLogo).");
  b[4].Block.Kod = "Napisz('Star')\r\nwrite i";
  return PlaceOnGrid(b);
}

// Condition 2 counts k to 12, and condition 4 counts j to 4 inside it, so the inner body runs 48
// times. The inner way back goes from 5 to nodes 12 and 11. The outer way back goes from 6 to
// nodes 13, 14 and 10.
TBlockArray Flower() {
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),                                     // 0
      Make(bkPrzetwarzanie, "Plansza()\r\nKolor(5)\r\nk:=1", 0, 1, 10),  // 1
      Make(bkWarunek, "k<=12", 0, 3, 7, 3),                            // 2
      Make(bkPrzetwarzanie, "j:=1", 2, 3, 11),                         // 3
      Make(bkWarunek, "j<=4", 2, 5, 6, 5),                             // 4
      Make(bkPrzetwarzanie, "Idz(70)\r\nPrawo(90)\r\nj:=j+1", 3, 5, 12),  // 5
      Make(bkPrzetwarzanie, "Prawo(30)\r\nk:=k+1", 2, 6, 13),          // 6
      Make(bkWeWY, "write k", 0, 7, 8),                                // 7
      Make(bkKoniec, " ", 0, 8),                                       // 8
      GridNote("Twelve squares turned\r\nabout one corner (VXLogo).", 3, 0),  // 9
      Make(bkWezel, " ", 0, 2, 2),                                     // 10
      Make(bkWezel, " ", 2, 4, 4),                                     // 11
      Make(bkWezel, " ", 3, 4, 11),                                    // 12
      Make(bkWezel, " ", 1, 6, 14),                                    // 13
      Make(bkWezel, " ", 1, 2, 10),                                    // 14
  });
}

}  // namespace

int main(int argc, char **argv) {
  // Exactly one argument is required; otherwise the exit status is 2.
  if (!ToolArgumentsFit(argc, argv, argc == 2, "make_examples", "OUTPUT_FOLDER")) return 2;
  const std::filesystem::path dir = argv[1];
  // Every document is built here, before any file is written.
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
    // Errors here are ignored, since WriteAlgorithmFile fails and reports when the folder is
    // missing.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::string error;
    // The first failure stops the run with status 1, and files already written stay.
    if (!WriteAlgorithmFile(path.string(), d.blocks, QUILO_VERSION, &error)) {
      std::cerr << "make_examples: " << path.string() << ": " << error << "\n";
      return 1;
    }
  }
  return 0;
}
