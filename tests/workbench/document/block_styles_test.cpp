/*
 * Tests how the block style actions choose the blocks they reach and what each action leaves
 * behind. The fixture builds a new four-block document (Fresh), marks the current and selected
 * blocks (Choose), and uses Changed to list which blocks now differ from a fresh block in one
 * style field. The write tests check the count returned, the changed blocks, the modified flag,
 * the undo depth and the redraw count. The read tests check which block's style is reported, and
 * the last test checks that a change updates the document extents and is undone one step at a
 * time.
 */
#include <gtest/gtest.h>

#include "WorkbenchTestHost.h"

namespace quilo::test {
namespace {

// Counts RenderScreen calls so a test can assert how many redraws one action caused; Fresh sets
// the count back to zero.
class RenderCountingHost : public ScriptedHost {
 public:
  int renders = 0;
  void RenderScreen() override { ++renders; }
};

// Four blocks a, b, c, d in a new document; the test chooses the current and selected ones.
class BlockStyles : public ::testing::Test {
 protected:
  RenderCountingHost host;
  // Built over host, so every redraw the workbench asks for lands in RenderCountingHost.
  TWorkbenchState ws{&host};

  void SetUp() override { Fresh(); }
  // Another new document with the four blocks, unmarked, nothing drawn yet.
  void Fresh() {
    // Starts a new document, whose block list is then replaced by the four test blocks.
    ws.Nowy1Click();
    ws.Bloki = {kDocBlock.Text("a").At(0, 0), kDocBlock.Text("b").At(0, 100), kDocBlock.Text("c").At(0, 200),
                kDocBlock.Text("d").At(300, 300)};
    // Puts the four-block state on the undo stack before the test acts; the modified flag and
    // redraw count are then reset, so only the test's own action shows in them.
    ws.PushUndoSnapshot();
    ws.DocumentModified = false;
    host.renders = 0;
  }
  void Choose(int32_t current, std::initializer_list<int> selected) {
    ws.CurrentBlock = current;
    for (int i : selected) ws.Bloki[static_cast<size_t>(i)].Selected = true;
    ws.MultiSelection = selected.size() ? 1 : 0;
  }
  // The blocks (by text) whose style field differs from the fresh blocks'.
  template <typename G>
  std::string Changed(G &&get) const {
    // Block texts are appended in Bloki order, so if a and c changed the result is "ac".
    std::string r;
    for (const Tobj &b : ws.Bloki)
      if (get(b.Styl) != get(kDocBlock.Styl)) r += b.Kod;
    return r;
  }
  // Undo depth of the active record, compared before and after an action.
  size_t UndoDepthNow() const { return ws.ActiveRecord()->UndoStack.size(); }
};

// Text and Fill pick their own members; any other value gives the border colour.
TColor ColourField(const TObjStyl &s, TBlockColour which) {
  return which == TBlockColour::Text ? s.KolorTekstu : which == TBlockColour::Fill ? s.KolorWypelnienia : s.KolorObrysu;
}

// Which blocks a style action reaches, for every colour and the font alike.
TEST_F(BlockStyles, TheCurrentBlockAndWithAMultiSelectionTheSelectedOnes) {
  // The current index, the marked blocks, whether the multi-selection stays on, and the texts of
  // the blocks the action should reach.
  const struct {
    int32_t current;
    std::initializer_list<int> selected;
    bool multiSelection;
    const char *reached;
  } cases[] = {
      {1, {}, false, "b"},
      {-1, {0, 2}, true, "ac"},
      {3, {0, 2}, true, "acd"},
      {-1, {0, 2}, false, ""},  // selected marks without a multi-selection reach nothing
      {-1, {}, false, ""},
      {9, {}, false, ""},  // a current index past the end reaches nothing
  };
  // Every case runs once per colour, and once more for the font.
  for (TBlockColour which : {TBlockColour::Text, TBlockColour::Fill, TBlockColour::Border})
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.reached) + " colour " + std::to_string(static_cast<int>(which)));
      Fresh();
      Choose(c.current, c.selected);
      if (!c.multiSelection) ws.MultiSelection = 0;
      const size_t depth = UndoDepthNow();
      // The expected count is the number of reached letters; for example "acd" gives 3.
      const int expected = static_cast<int>(std::string(c.reached).size());
      EXPECT_EQ(ws.SetBlockStyleColour(which, 0x123456), expected);
      for (TBlockColour other : {TBlockColour::Text, TBlockColour::Fill, TBlockColour::Border}) {
        const auto field = [other](const TObjStyl &s) { return ColourField(s, other); };
        // Only the chosen colour changes; the other two fields stay as on a fresh block.
        EXPECT_EQ(Changed(field), other == which ? c.reached : "");
      }
      EXPECT_EQ(ws.DocumentModified, expected > 0);
      // Exactly one undo entry is added when something changed, and none otherwise.
      EXPECT_EQ(UndoDepthNow(), depth + (expected > 0 ? 1 : 0));
      EXPECT_EQ(host.renders, 1) << "drawn again changed or not";

      Fresh();
      Choose(c.current, c.selected);
      if (!c.multiSelection) ws.MultiSelection = 0;
      EXPECT_EQ(ws.SetBlockStyleFont("Times", 14), expected);
      EXPECT_EQ(Changed([](const TObjStyl &s) { return s.NazwaCzcionki; }), c.reached);
      EXPECT_EQ(Changed([](const TObjStyl &s) { return s.RozmiarCzcionki; }), c.reached);
      EXPECT_EQ(ws.DocumentModified, expected > 0);
    }
}

// With no current block and no selection, a colour read gives black, and a font read returns false
// without touching its out-parameters.
TEST_F(BlockStyles, AReadGivesTheLastReachedBlocksStyle) {
  std::string name = "kept";
  int32_t size = 77;
  EXPECT_EQ(ws.BlockStyleColour(TBlockColour::Fill), 0x000000u) << "no block: black";
  EXPECT_FALSE(ws.BlockStyleFont(name, size));
  EXPECT_EQ(name, "kept");
  EXPECT_EQ(size, 77);

  ws.Bloki[0].Styl.KolorTekstu = 0x0000FF;
  ws.Bloki[2].Styl.KolorObrysu = 0x00FF00;
  ws.Bloki[2].Styl.NazwaCzcionki = "Times";
  ws.Bloki[2].Styl.RozmiarCzcionki = 12;
  Choose(0, {});
  EXPECT_EQ(ws.BlockStyleColour(TBlockColour::Text), 0x0000FFu);
  // Blocks b and c are now selected with a multi-selection on, so reads come from c, the last of
  // them.
  ws.Bloki[1].Selected = ws.Bloki[2].Selected = true;
  ws.MultiSelection = 1;
  EXPECT_EQ(ws.BlockStyleColour(TBlockColour::Border), 0x00FF00u) << "the last selected block wins";
  // Block c's fill was never set, so the read gives the fresh block's fill.
  EXPECT_EQ(ws.BlockStyleColour(TBlockColour::Fill), kDocBlock.Styl.KolorWypelnienia);
  EXPECT_TRUE(ws.BlockStyleFont(name, size));
  EXPECT_EQ(name, "Times");
  EXPECT_EQ(size, 12);
  EXPECT_EQ(host.renders, 0) << "a read draws nothing";
}

TEST_F(BlockStyles, AChangeIsMeasuredAndUndoable) {
  // Set to -1 first, so the checks below prove that the font change measured the document again.
  ws.DocMinX = ws.DocMaxX = ws.DocWidth = -1;
  Choose(3, {});
  ws.SetBlockStyleFont("Times", 20);
  EXPECT_EQ(ws.DocMinX, 0);
  EXPECT_EQ(ws.DocMaxX, 380);
  EXPECT_EQ(ws.DocHeight, 340);
  Choose(3, {});
  ws.SetBlockStyleColour(TBlockColour::Fill, 0x00FF00);
  // The first undo removes only the fill change and keeps the font; the second returns the fresh
  // block's font and size.
  ws.UndoLastChange();
  EXPECT_EQ(ws.Bloki[3].Styl.KolorWypelnienia, kDocBlock.Styl.KolorWypelnienia);
  EXPECT_EQ(ws.Bloki[3].Styl.NazwaCzcionki, "Times");
  ws.UndoLastChange();
  EXPECT_EQ(ws.Bloki[3].Styl.NazwaCzcionki, "Courier New");
  EXPECT_EQ(ws.Bloki[3].Styl.RozmiarCzcionki, 9);
}

}  // namespace
}  // namespace quilo::test
