/*
 * Shows a list in a window and lets the user move, mark and choose until a select or quit key ends
 * it. Create checks the place and builds the Impl, the setters adjust it, and Run draws and
 * handles keys. For each key that does not end the list, Carry updates navigation_ or marks_ and
 * DrawItems repaints from them. Settings belong before Run, since the frame and header are drawn
 * just once. The choice and marks stay readable afterwards.
 */
#include "console/lists/list_window.h"

#include <new>
#include <optional>
#include <utility>

#include "console/lists/list_drawing.h"
#include "console/lists/list_geometry.h"
#include "console/lists/list_keys.h"
#include "console/lists/list_marks.h"
#include "console/lists/list_navigation.h"

namespace console {
namespace {

// The fewest interior rows that hold a scroll bar: two arrows and one cell.
constexpr int kScrollBarRows = 3;

// A new marking command must be added here as well as in CarryMarking, or Carry drops it silently.
bool IsMarkingCommand(ListCommand command) {
  switch (command) {
    case ListCommand::kMark:
    case ListCommand::kUnmark:
    case ListCommand::kToggle:
    case ListCommand::kToggleAll:
    case ListCommand::kBlockStart:
    case ListCommand::kBlockEnd:
    case ListCommand::kUnmarkAll:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Holds the whole state of one list. In single choice marks_ is built for 0 items and has no
// words, so marks may be tested or set only after Multiple() says yes.
class ListWindow::Impl {
 public:
  Impl(Console& console, const ListGeometry& geometry, std::uint32_t item_count,
       ItemTextRoutine item_text, ChoiceMode mode)
      : console_(console),
        geometry_(geometry),
        item_count_(item_count),
        item_text_(std::move(item_text)),
        mode_(mode),
        navigation_(item_count, geometry.Rows()),
        marks_(mode == ChoiceMode::kMultiple ? item_count : 0) {}

  void SetFrameChars(const FrameChars& frame) { frame_ = frame; }
  void SetColours(const ListColours& colours) { colours_ = colours; }
  void SetHeader(std::string text) { header_ = std::move(text); }
  void SetMarkTexts(std::string before_marked, std::string after_marked,
                    std::string before_unmarked) {
    before_marked_ = std::move(before_marked);
    after_marked_ = std::move(after_marked);
    before_unmarked_ = std::move(before_unmarked);
  }
  void EnableFirstCharacterSearch() { search_ = true; }
  void SetFirstByteRoutine(ItemFirstByteRoutine first_byte) {
    first_byte_ = std::move(first_byte);
  }
  // Rows() is the height after shrinking to the items, so a list of two items gets no bar however
  // tall the requested window was. SliderRow relies on this minimum.
  void AddScrollBar(const ScrollBarSettings& settings) {
    // A window too short for the bar runs without it.
    if (geometry_.Rows() >= kScrollBarRows) scroll_bar_ = settings;
  }

  void Run();

  int end_command() const { return end_command_; }
  // Follows the highlight, so it has a value after a quit as well; it is 0 for a list without
  // items.
  std::uint32_t Choice() const { return navigation_.highlighted(); }
  const MarkSet& marks() const { return marks_; }
  bool IsItem(std::uint32_t number) const {
    return number >= 1 && number <= item_count_;
  }
  // A number outside the list gives an empty string and the text routine is not called.
  std::string ItemText(std::uint32_t number) const {
    return IsItem(number) ? item_text_(number, ItemPurpose::kSearch)
                          : std::string();
  }

 private:
  bool Multiple() const { return mode_ == ChoiceMode::kMultiple; }
  void DrawWindow();
  void DrawItems();
  // Carries out one command; false when it ends the list.
  bool Carry(const ListKey& key);
  void CarryMarking(ListCommand command);
  void SearchFirstCharacter(std::uint8_t character);
  int FirstByte(std::uint32_t item) const;

  Console& console_;
  const ListGeometry geometry_;
  const std::uint32_t item_count_;
  const ItemTextRoutine item_text_;
  const ChoiceMode mode_;
  FrameChars frame_ = kDoubleTopFrame;
  ListColours colours_;
  std::string header_;
  std::string before_marked_;
  std::string after_marked_;
  std::string before_unmarked_;
  // Takes effect only in multiple choice; see Carry.
  bool search_ = false;
  // When empty, FirstByte takes the byte from the item's text instead.
  ItemFirstByteRoutine first_byte_;
  std::optional<ScrollBarSettings> scroll_bar_;
  ListNavigation navigation_;
  MarkSet marks_;
  std::uint32_t block_start_ = 0;  // 0: no block start remembered
  // Stays 0 until Run ends.
  int end_command_ = 0;
};

void ListWindow::Impl::Run() {
  Screen& screen = console_.screen();
  // The saved area is the frame, not just the interior, because the border, header and scroll bar
  // are drawn there.
  const SavedRect covered = screen.Save(geometry_.frame);
  DrawWindow();
  console_.Present();
  // An empty list is shown, sounds the error tone and ends as if quit, without waiting for a key.
  // The key handling below can therefore count on a highlighted item.
  if (item_count_ == 0) {
    console_.ErrorTone();
    end_command_ = kQuitCommand;
  } else {
    for (;;) {
      const ListKey key = ReadListKey(console_);
      // The ending key skips the redraw, as the covered cells are about to be put back.
      if (!Carry(key)) break;
      DrawItems();
      console_.Present();
    }
  }
  screen.Restore(covered);
  console_.Present();
}

void ListWindow::Impl::DrawWindow() {
  Screen& screen = console_.screen();
  ClearInterior(screen, geometry_, colours_.interior);
  DrawFrame(screen, geometry_, frame_, colours_.frame);
  // Must follow DrawFrame, which would otherwise draw the top border over the header.
  DrawHeader(screen, geometry_, header_, TopBorderDrawn(frame_),
             colours_.header);
  // LayOutList keeps one row even without items, and drawing it would ask the text routine for
  // item 0.
  if (item_count_ > 0) DrawItems();
}

void ListWindow::Impl::DrawItems() {
  Screen& screen = console_.screen();
  const std::uint32_t first = navigation_.first_visible();
  // The layout has no more rows than items and navigation keeps the window full, so each number
  // here is a real item. With 5 rows and item 16 on top, these are items 16 to 20.
  for (int row = 0; row < geometry_.Rows(); ++row) {
    const std::uint32_t item = first + static_cast<std::uint32_t>(row);
    // The ItemRow only holds views, so this string has to live until DrawItemRow has returned.
    const std::string text = item_text_(item, ItemPurpose::kDraw);
    ItemRow content;
    content.text = text;
    // In single choice the bytes 1 to 3 are drawn as ordinary characters.
    content.switches = Multiple();
    content.highlighted = item == navigation_.highlighted();
    if (Multiple()) {
      const bool marked = marks_.IsMarked(item);
      content.before = marked ? before_marked_ : before_unmarked_;
      if (marked) content.after = after_marked_;
    }
    DrawItemRow(screen, geometry_, geometry_.interior.top + row, content,
                colours_);
  }
  // Redrawn with the items because the slider follows the highlight.
  if (scroll_bar_) {
    DrawScrollBar(screen, geometry_, *scroll_bar_,
                  SliderRow(geometry_, navigation_.highlighted(), item_count_));
  }
}

bool ListWindow::Impl::Carry(const ListKey& key) {
  switch (key.command) {
    case ListCommand::kPrevious:
      navigation_.Previous();
      break;
    case ListCommand::kNext:
      navigation_.Next();
      break;
    case ListCommand::kPageUp:
      navigation_.PageUp();
      break;
    case ListCommand::kPageDown:
      navigation_.PageDown();
      break;
    case ListCommand::kFirst:
      navigation_.First();
      break;
    case ListCommand::kLast:
      navigation_.Last();
      break;
    case ListCommand::kSelect:
      end_command_ = kSelectCommand;
      return false;
    case ListCommand::kQuit:
      end_command_ = kQuitCommand;
      return false;
    case ListCommand::kHelp:  // no help is provided
      break;
    case ListCommand::kNone:
      // A typed character is ignored in single choice even when the search is enabled.
      if (key.search_character != 0 && search_ && Multiple()) {
        SearchFirstCharacter(key.search_character);
      }
      break;
    default:
      // The marking keys are bound for both kinds of list, so single choice has to discard them
      // here.
      if (Multiple() && IsMarkingCommand(key.command)) {
        CarryMarking(key.command);
      }
      break;
  }
  return true;
}

void ListWindow::Impl::CarryMarking(ListCommand command) {
  const std::uint32_t item = navigation_.highlighted();
  switch (command) {
    case ListCommand::kMark:
      marks_.Mark(item);
      break;
    case ListCommand::kUnmark:
      marks_.Unmark(item);
      break;
    case ListCommand::kToggle:
      marks_.Toggle(item);
      break;
    case ListCommand::kToggleAll:
      // One mark is enough to make this clear everything. With 3 of 10 items marked, the first
      // press leaves none and the second marks all 10.
      if (marks_.Count() > 0) {
        marks_.UnmarkAll();
      } else {
        marks_.MarkAll();
      }
      break;
    case ListCommand::kBlockStart:
      block_start_ = item;
      break;
    case ListCommand::kBlockEnd:
      // MarkRange needs its ends in order, so a block end above the start marks nothing. A start
      // at 4 and an end at 9 mark six items and leave earlier marks alone. The start is forgotten
      // in either case.
      if (block_start_ != 0 && item >= block_start_) {
        marks_.MarkRange(block_start_, item);
      }
      block_start_ = 0;
      break;
    case ListCommand::kUnmarkAll:
      marks_.UnmarkAll();
      break;
    default:
      break;
  }
}

void ListWindow::Impl::SearchFirstCharacter(std::uint8_t character) {
  // From the item after the highlighted one round to the highlighted one.
  std::uint32_t item = navigation_.highlighted();
  // With 5 items and item 4 highlighted, the order is 5, 1, 2, 3, 4. Each item is tried once, and
  // without a match the highlight stays.
  for (std::uint32_t tried = 0; tried < item_count_; ++tried) {
    item = item == item_count_ ? 1 : item + 1;
    const int first = FirstByte(item);
    // The test for no byte comes before the cast, which would turn that value into an ordinary
    // byte. The typed character is already upper-cased by ReadListKey, so only the item's side is
    // converted.
    if (first != kNoFirstByte &&
        UpCase(static_cast<std::uint8_t>(first)) == character) {
      navigation_.MoveTo(item);
      return;
    }
  }
}

// The program's own routine takes precedence and spares building the whole text for every item
// tried.
int ListWindow::Impl::FirstByte(std::uint32_t item) const {
  if (first_byte_) return first_byte_(item);
  const std::string text = item_text_(item, ItemPurpose::kSearch);
  // The cast keeps bytes above 127 from becoming negative where char is signed.
  return text.empty() ? kNoFirstByte : static_cast<std::uint8_t>(text.front());
}

// Writes *status in every case, so the pointer must not be null. A null result comes with the
// reason in *status.
std::unique_ptr<ListWindow> ListWindow::Create(
    Console& console, Rect interior, int item_width, std::uint32_t item_count,
    ItemTextRoutine item_text, ChoiceMode mode, std::uint16_t* status) {
  *status = CheckListWindow(interior, item_width);
  if (*status != kListStatusOk) return nullptr;
  // The mark bits grow with the item count, so a huge multiple-choice list can run out of memory
  // here. Exceptions other than std::bad_alloc pass on to the caller.
  try {
    auto impl = std::make_unique<Impl>(
        console, LayOutList(interior, item_width, item_count), item_count,
        std::move(item_text), mode);
    return std::unique_ptr<ListWindow>(new ListWindow(std::move(impl)));
  } catch (const std::bad_alloc&) {
    *status = kListStatusNoMemory;
    return nullptr;
  }
}

ListWindow::ListWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because deleting the Impl needs its complete type.
ListWindow::~ListWindow() = default;

void ListWindow::SetFrameChars(const FrameChars& frame) {
  impl_->SetFrameChars(frame);
}
void ListWindow::SetColours(const ListColours& colours) {
  impl_->SetColours(colours);
}
void ListWindow::SetHeader(std::string text) {
  impl_->SetHeader(std::move(text));
}
void ListWindow::SetMarkTexts(std::string before_marked,
                              std::string after_marked,
                              std::string before_unmarked) {
  impl_->SetMarkTexts(std::move(before_marked), std::move(after_marked),
                      std::move(before_unmarked));
}
void ListWindow::EnableFirstCharacterSearch() {
  impl_->EnableFirstCharacterSearch();
}
void ListWindow::SetFirstByteRoutine(ItemFirstByteRoutine first_byte) {
  impl_->SetFirstByteRoutine(std::move(first_byte));
}
void ListWindow::AddScrollBar(const ScrollBarSettings& settings) {
  impl_->AddScrollBar(settings);
}
void ListWindow::Run() { impl_->Run(); }

int ListWindow::EndCommand() const { return impl_->end_command(); }
std::uint32_t ListWindow::Choice() const { return impl_->Choice(); }
std::uint32_t ListWindow::MarkCount() const { return impl_->marks().Count(); }
// Starts a walk over the marks in ascending order: pass each result to NextMarked until it gives
// 0. In single choice the walk ends at once.
std::uint32_t ListWindow::FirstMarked() const {
  return impl_->marks().NextAfter(0);
}
std::uint32_t ListWindow::NextMarked(std::uint32_t after) const {
  return impl_->marks().NextAfter(after);
}
bool ListWindow::IsItem(std::uint32_t number) const {
  return impl_->IsItem(number);
}
std::string ListWindow::ItemText(std::uint32_t number) const {
  return impl_->ItemText(number);
}

}  // namespace console
