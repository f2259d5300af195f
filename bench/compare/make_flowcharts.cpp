// Writes the flowcharts of the interpreter speed comparison (sum, bubble, sieve, text, matrix
// and builtins, each NAME.alg), the same algorithms as the Python and Lua programs beside them.
//   make_flowcharts OUTPUT_FOLDER
#include <iostream>
#include <string>
#include <vector>

#include "language/BlockRecords.h"
#include "tools/ToolArguments.h"
#include "workbench/canvas/FlowchartBuilder.h"
#include "workbench/document/AlgDocument.h"

namespace {

using namespace quilo;

// Builds one block of a chart: `kind` is one of the bk block kinds and `text` its code, with lines
// separated by "\r\n". `col` and `row` give its grid cell. `link1` and `link2` are indices into
// the same list, with -1 for no link. For a condition block, `link2` is the branch taken when the
// condition holds and `link1` the one taken when it fails: in Sum, "i<=n" goes to 3 (the loop
// body) while true and to 4 (write) after.
TGridBlock Make(int32_t kind, std::string text, int col, int row, int32_t link1 = -1, int32_t link2 = -1) {
  // Passes the text on with std::move, so a Make call copies no text.
  return GridBlock(kind, std::move(text), col, row, link1, link2);
}


// Sum of 1..N: one condition block and two processing blocks.
TBlockArray Sum() {
  // The trailing // N on each entry is its index, which every link refers to, so inserting or
  // reordering an entry means renumbering every link after it. The loop body sits in column 1 and
  // links back to the condition in block 2.
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),                                 // 0
      Make(bkPrzetwarzanie, "n:=3000000\r\ns:=0\r\ni:=1", 0, 1, 2),  // 1
      Make(bkWarunek, "i<=n", 0, 2, 4, 3),                          // 2
      Make(bkPrzetwarzanie, "s:=s+i\r\ni:=i+1", 1, 2, 2),           // 3
      Make(bkWeWY, "write s", 0, 3, 5),                             // 4
      Make(bkKoniec, " ", 0, 4),                                    // 5
  });
}

// Bubble sort of 3000 integers from the generator x := (x*75+74) mod 65537.
TBlockArray Bubble() {
  // Two loops nest here: block 5 repeats passes while i<n and block 7 walks j up to n-i. Both
  // outcomes of the compare in block 8 reach block 12 (j:=j+1), the swap through block 9. Block 12
  // is listed after 11 although it belongs to the inner loop, so list order is not flow order.
  // Blocks 11 to 14 sum i*a[i] into c as one check of the sorted order.
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),                                                   // 0
      Make(bkPrzetwarzanie, "n:=3000\r\ndim a[3000]\r\nx:=12345\r\ni:=1", 0, 1, 2),   // 1
      Make(bkWarunek, "i<=n", 0, 2, 4, 3),                                           // 2
      Make(bkPrzetwarzanie, "x:=(x*75+74) mod 65537\r\na[i]:=x\r\ni:=i+1", 1, 2, 2),  // 3
      Make(bkPrzetwarzanie, "i:=1", 0, 3, 5),                                        // 4
      Make(bkWarunek, "i<n", 0, 4, 11, 6),                                           // 5
      Make(bkPrzetwarzanie, "j:=1", 1, 4, 7),                                        // 6
      Make(bkWarunek, "j<=n-i", 1, 5, 10, 8),                                        // 7
      Make(bkWarunek, "a[j]>a[j+1]", 2, 5, 12, 9),                                   // 8
      Make(bkPrzetwarzanie, "t:=a[j]\r\na[j]:=a[j+1]\r\na[j+1]:=t", 3, 5, 12),         // 9
      Make(bkPrzetwarzanie, "i:=i+1", 1, 6, 5),                                      // 10
      Make(bkPrzetwarzanie, "c:=0\r\ni:=1", 0, 7, 13),                               // 11
      Make(bkPrzetwarzanie, "j:=j+1", 2, 6, 7),                                      // 12
      Make(bkWarunek, "i<=n", 0, 8, 15, 14),                                         // 13
      Make(bkPrzetwarzanie, "c:=c+i*a[i]\r\ni:=i+1", 1, 8, 13),                      // 14
      Make(bkWeWY, "write a[1], a[n], c", 0, 9, 16),                                 // 15
      Make(bkKoniec, " ", 0, 10),                                                    // 16
  });
}

// Sieve of Eratosthenes up to 2,000,000 with a count of the primes.
TBlockArray Sieve() {
  // The marking loop starts at j = i*i and steps by i, and the outer loop stops once i*i exceeds
  // n. A prime index keeps p[i] at 0, which the counting loop in blocks 9 to 12 then counts from 2
  // to n.
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),                                          // 0
      Make(bkPrzetwarzanie, "n:=2000000\r\ndim p[2000000]\r\ni:=2", 0, 1, 2),  // 1
      Make(bkWarunek, "i*i<=n", 0, 2, 7, 3),                                // 2
      Make(bkWarunek, "p[i]==0", 1, 2, 6, 4),                               // 3
      Make(bkPrzetwarzanie, "j:=i*i", 2, 2, 5),                             // 4
      Make(bkWarunek, "j<=n", 2, 3, 6, 8),                                  // 5
      Make(bkPrzetwarzanie, "i:=i+1", 1, 4, 2),                             // 6
      Make(bkPrzetwarzanie, "c:=0\r\ni:=2", 0, 5, 9),                       // 7
      Make(bkPrzetwarzanie, "p[j]:=1\r\nj:=j+i", 3, 3, 5),                  // 8
      Make(bkWarunek, "i<=n", 0, 6, 13, 10),                                // 9
      Make(bkWarunek, "p[i]==0", 1, 6, 12, 11),                             // 10
      Make(bkPrzetwarzanie, "c:=c+1", 2, 6, 12),                            // 11
      Make(bkPrzetwarzanie, "i:=i+1", 1, 7, 9),                             // 12
      Make(bkWeWY, "write c", 0, 8, 14),                                    // 13
      Make(bkKoniec, " ", 0, 9),                                            // 14
  });
}

// A text built by appending two characters at a time.
TBlockArray Text() {
  // With n = 40000 and two characters per turn, Length(s) prints 80000.
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),                               // 0
      Make(bkPrzetwarzanie, "n:=40000\r\ns:=''\r\ni:=1", 0, 1, 2),  // 1
      Make(bkWarunek, "i<=n", 0, 2, 4, 3),                        // 2
      Make(bkPrzetwarzanie, "s:=s+'ab'\r\ni:=i+1", 1, 2, 2),      // 3
      Make(bkWeWY, "write Length(s)", 0, 3, 5),                   // 4
      Make(bkKoniec, " ", 0, 4),                                  // 5
  });
}

// The product of two 120 x 120 integer matrices held in DIM'd two-dimensional arrays.
TBlockArray Matrix() {
  // The first double loop fills a and b, then a triple loop over i, j and k forms each c[i,j] in
  // t. s adds up every entry of c, so the printed line checks the whole product and not only
  // c[n,n].
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),  // 0
      Make(bkPrzetwarzanie, "n:=120\r\ndim a[120,120]\r\ndim b[120,120]\r\ndim c[120,120]\r\ni:=1", 0, 1, 2),  // 1
      Make(bkWarunek, "i<=n", 0, 2, 7, 3),                                                           // 2
      Make(bkPrzetwarzanie, "j:=1", 1, 2, 4),                                                        // 3
      Make(bkWarunek, "j<=n", 1, 3, 6, 5),                                                           // 4
      Make(bkPrzetwarzanie, "a[i,j]:=(i*j) mod 7\r\nb[i,j]:=(i+j) mod 5\r\nj:=j+1", 2, 3, 4),         // 5
      Make(bkPrzetwarzanie, "i:=i+1", 1, 4, 2),                                                      // 6
      Make(bkPrzetwarzanie, "s:=0\r\ni:=1", 0, 5, 8),                                                // 7
      Make(bkWarunek, "i<=n", 0, 6, 16, 9),                                                          // 8
      Make(bkPrzetwarzanie, "j:=1", 1, 6, 10),                                                       // 9
      Make(bkWarunek, "j<=n", 1, 7, 15, 11),                                                         // 10
      Make(bkPrzetwarzanie, "t:=0\r\nk:=1", 2, 7, 12),                                               // 11
      Make(bkWarunek, "k<=n", 2, 8, 14, 13),                                                         // 12
      Make(bkPrzetwarzanie, "t:=t+a[i,k]*b[k,j]\r\nk:=k+1", 3, 8, 12),                               // 13
      Make(bkPrzetwarzanie, "c[i,j]:=t\r\ns:=s+t\r\nj:=j+1", 2, 9, 10),                              // 14
      Make(bkPrzetwarzanie, "i:=i+1", 1, 9, 8),                                                      // 15
      Make(bkWeWY, "write s, c[n,n]", 0, 10, 17),                                                    // 16
      Make(bkKoniec, " ", 0, 11),                                                                    // 17
  });
}

// A loop of built-in calls summed into a real.
TBlockArray BuiltIns() {
  // Each of the 300000 turns calls Sqrt, Abs and Trunc once, which makes built-in calls the main
  // cost of this chart.
  return PlaceOnGrid({
      Make(bkStart, " ", 0, 0, 1),                                                            // 0
      Make(bkPrzetwarzanie, "n:=300000\r\ns:=0\r\ni:=1", 0, 1, 2),                              // 1
      Make(bkWarunek, "i<=n", 0, 2, 4, 3),                                                    // 2
      Make(bkPrzetwarzanie, "s:=s+Sqrt(i)+Abs(i mod 7-3)+Trunc(i/3)\r\ni:=i+1", 1, 2, 2),       // 3
      Make(bkWeWY, "write s", 0, 3, 5),                                                       // 4
      Make(bkKoniec, " ", 0, 4),                                                              // 5
  });
}

}  // namespace

int main(int argc, char **argv) {
  // Only exactly one argument, the output folder, passes, and any other count makes the program
  // exit with 2.
  if (!ToolArgumentsFit(argc, argv, argc == 2, "make_flowcharts", "OUTPUT_FOLDER")) return 2;
  const std::string dir = argv[1];
  // All six charts are built here before any file is written.
  const struct {
    const char *name;
    TBlockArray blocks;
  } charts[] = {{"sum.alg", Sum()},   {"bubble.alg", Bubble()}, {"sieve.alg", Sieve()},
                {"text.alg", Text()}, {"matrix.alg", Matrix()}, {"builtins.alg", BuiltIns()}};
  // Writing stops at the first failure with exit code 1, and the files already written stay in the
  // folder.
  for (const auto &c : charts) {
    std::string error;
    // Each file is written as the folder plus "/" plus its name, and on failure `error` holds the
    // message that is printed with the file's name.
    if (!WriteAlgorithmFile(dir + "/" + c.name, c.blocks, "1.1.0.0", &error)) {
      std::cerr << "make_flowcharts: " << c.name << ": " << error << "\n";
      return 1;
    }
  }
  // Zero means all six files were written.
  return 0;
}
