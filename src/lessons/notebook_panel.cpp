/*
 * Draws a lesson's recorded trials as a paged table with a graph, a detail text and a message
 * line, and turns button taps into changes of that view. The trials themselves belong to the
 * LabNotebook; this component holds indexes into them and other view state. Handlers that alter
 * the view or the notebook end in show(), which brings the indexes back into range and redraws
 * from the notebook. While the panel is open, frameTick compares the notebook's revision with the
 * one last drawn and moves to the newest trial when they differ.
 */
#include "lessons/notebook_panel.h"

#include <algorithm>

#include "platform/format.h"
#include "sound/sound_management.h"

namespace {

using platform::formatF2;

// Columns of the table in characters of its monospaced font: the trial's number, then the values.
constexpr std::size_t numberWidth = 3;
constexpr std::size_t valueWidth = 8;
constexpr const char* gap = "  ";

// Counts decoded characters, not bytes: a subscript such as ₁ takes three bytes in UTF-8 but one
// column, and a byte count would pad it too little.
std::size_t characters(const std::string& text) { return platform::decodeUtf8(text).size(); }

// Right-aligns by adding spaces in front. Text as wide as the column or wider comes back whole,
// which also keeps the unsigned width - length from wrapping around.
std::string padded(const std::string& text, std::size_t width) {
  std::size_t length = characters(text);
  return length >= width ? text : std::string(width - length, ' ') + text;
}

// Header lines and trial lines are both built here, so their columns agree. When each cell fits, a
// row is 3 + 6 * (2 + 8) = 63 characters long.
std::string rowOf(const std::string& number, const std::array<std::string, 6>& cells) {
  std::string row = padded(number, numberWidth);
  for (const std::string& cell : cells) row += gap + padded(cell, valueWidth);
  return row;
}

}  // namespace

void NotebookPanel::describe(platform::ComponentBuilder<NotebookPanel>& type) {
  using N = NotebookPanel;
  type.privateField("selected", &N::selected)
      .privateField("firstRow", &N::firstRow)
      .privateField("saveMessage", &N::saveMessage)
      .privateField("reciprocal", &N::reciprocal)
      .operation("Open_Notebook", &N::Open_Notebook)
      .operation("Switch_Graph", &N::Switch_Graph)
      .operation("Previous_Page", &N::Previous_Page)
      .operation("Next_Page", &N::Next_Page)
      .operation("Save_Table", &N::Save_Table)
      .operation("Ask_Clear", &N::Ask_Clear)
      .operation("Yes_Clear", &N::Yes_Clear)
      .operation("No_Clear", &N::No_Clear)
      .lookup("Notebook Button", &N::notebookButton_, {platform::PartKind::Button})
      .lookup("Notebook Panel", &N::panel_)
      .lookup("Experiment Controls", &N::experimentControls_)
      .lookup("Notebook Title", &N::title_)
      .lookup("Notebook Header", &N::header_)
      .lookup("Notebook Page", &N::pageLabel_)
      .lookup("Previous Page", &N::previousPage_)
      .lookup("Next Page", &N::nextPage_)
      .lookup("Notebook Graph", &N::graph_)
      .lookup("Graph Switch", &N::graphSwitch_, {platform::PartKind::Button})
      .lookup("Graph Switch Label", &N::graphSwitchLabel_)
      .lookup("Trial Detail", &N::detail_)
      .lookup("Notebook Message", &N::message_)
      .lookup("Save Table", &N::saveTable_)
      .lookup("Clear Notebook", &N::clear_)
      .lookup("Clear Question", &N::clearQuestion_);
  // Scene names count rows from 1 while the arrays count from 0, so "Trial Row 1" fills rows_[0].
  // The lambdas capture by value because they are called after this loop's variables are gone.
  for (int row = 1; row <= rowsPerPage; ++row) {
    auto index = static_cast<std::size_t>(row - 1);
    std::string name = "Trial Row " + std::to_string(row);
    type.template lookup<platform::SceneObject*>(
        name, [index](N& panel) -> platform::SceneObject*& { return panel.rows_[index]; },
        {platform::PartKind::Button, platform::PartKind::Image});
    type.template lookup<platform::Text*>(
        name + " Text", [index](N& panel) -> platform::Text*& { return panel.rowTexts_[index]; });
    type.operation("Select_Row_" + std::to_string(row),
                   std::function<void(N&)>([row](N& panel) { panel.selectRow(row); }));
  }
}

// Looked up from the active scene at each call, so no stored lesson can go stale. Callers test the
// result for null.
const Lesson* NotebookPanel::lesson() const { return lessonOfScene(world().activeSceneName()); }

// Stands in an empty list when there is no notebook or no lesson, so callers can take the size
// without testing either first.
const std::vector<Trial>& NotebookPanel::trials() const {
  const LabNotebook* notebook = labNotebook(world());
  const Lesson* shown = lesson();
  return notebook && shown ? notebook->trials(shown->scene) : LabNotebook::noTrials();
}

void NotebookPanel::frameTick() {
  // Outside the free mode the button still shows once there is a trial to look at.
  notebookButton_->setActive(experimentControls_->activeInHierarchy() || !trials().empty());
  LabNotebook* notebook = labNotebook(world());
  // A closed panel follows nothing and leaves notices untaken; Open_Notebook picks both up.
  if (!panel_->activeInHierarchy() || !notebook) return;
  // show() stores the revision it draws, so this branch runs once per change and not on each
  // frame.
  if (notebook->revision() != shownRevision_) {
    selected = static_cast<int>(trials().size()) - 1;
    // Rounds down to the start of the selected trial's page: with 20 trials selected is 19 and 19
    // - 19 % 8 = 16. With none, selected is -1, -1 % 8 is -1 in C++, and the result is 0.
    firstRow = std::max(0, selected - selected % rowsPerPage);
    show();
  }
  if (notebook->hasNotices()) {
    saveMessage = notebook->takeNotices();
    show();
  }
}

std::optional<std::string> NotebookPanel::brokenInvariant() const {
  int count = static_cast<int>(trials().size());
  // -1 stands for no selection and is accepted whatever the count.
  if (selected < -1 || selected >= count)
    return "the notebook's selected trial " + std::to_string(selected) + " is none of its " +
           std::to_string(count);
  // Row 0 is valid even for an empty notebook, hence the firstRow > 0 test. A first row of 16
  // needs at least 17 trials.
  if (firstRow < 0 || firstRow % rowsPerPage != 0 || (firstRow > 0 && firstRow >= count))
    return "the notebook's first row " + std::to_string(firstRow) + " starts no page of " +
           std::to_string(count) + " trials";
  return std::nullopt;
}

void NotebookPanel::Open_Notebook() {
  // A question left unanswered when the panel was last closed must not greet the next opening.
  clearQuestion_->setActive(false);
  LabNotebook* notebook = labNotebook(world());
  saveMessage = notebook ? notebook->takeNotices() : "";
  selected = static_cast<int>(trials().size()) - 1;
  firstRow = std::max(0, selected - selected % rowsPerPage);
  show();
}

// Paging moves the rows and leaves the selection alone, so the graph and details may belong to a
// trial on another page.
void NotebookPanel::Previous_Page() {
  SoundManagement::PlaySound("button");
  firstRow = std::max(0, firstRow - rowsPerPage);
  show();
}

void NotebookPanel::Next_Page() {
  SoundManagement::PlaySound("button");
  // Moves on when the next page would hold at least one trial: with 16 trials and firstRow 8, 8 +
  // 8 < 16 fails and the page stays.
  if (firstRow + rowsPerPage < static_cast<int>(trials().size())) firstRow += rowsPerPage;
  show();
}

void NotebookPanel::selectRow(int row) {
  SoundManagement::PlaySound("button");
  // `row` counts from 1 on the visible page: row 3 of the page starting at 16 is index 18. An
  // index past the last trial leaves the selection as it was.
  int index = firstRow + row - 1;
  if (index < static_cast<int>(trials().size())) selected = index;
  show();
}

void NotebookPanel::Save_Table() {
  SoundManagement::PlaySound("button");
  const Lesson* shown = lesson();
  const LabNotebook* notebook = labNotebook(world());
  if (!shown || !notebook) return;
  // Passes the number of the oldest kept trial, so the saved table numbers trials as the panel
  // does: after 5 dropped ones it starts at 6.
  std::string csv =
      trialsCsv(*shown, notebook->trials(shown->scene), notebook->dropped(shown->scene) + 1);
  platform::SaveOutcome outcome =
      world().saveDocument(std::string(shown->title) + " notebook.csv", csv);
  saveMessage = outcome.saved() ? "Saved the table as " + outcome.path + "." : outcome.problem;
  show();
}

void NotebookPanel::Switch_Graph() {
  SoundManagement::PlaySound("button");
  // Flips the preference for whichever law is shown; showGraph ignores it where the law has no
  // reciprocal view.
  reciprocal = !reciprocal;
  show();
}

// Erases nothing: the trials stay until Yes_Clear.
void NotebookPanel::Ask_Clear() {
  SoundManagement::PlaySound("button");
  clearQuestion_->setActive(true);
}

void NotebookPanel::Yes_Clear() {
  SoundManagement::PlaySound("button");
  clearQuestion_->setActive(false);
  const Lesson* shown = lesson();
  if (LabNotebook* notebook = labNotebook(world()); shown && notebook)
    notebook->clear(shown->scene);
  saveMessage.clear();
  // The old indexes mean nothing once the trials are gone. show() then stores the current
  // revision, so the next frameTick doesn't take this clearing for a new trial.
  selected = -1;
  firstRow = 0;
  show();
}

void NotebookPanel::No_Clear() {
  SoundManagement::PlaySound("button");
  clearQuestion_->setActive(false);
}

void NotebookPanel::show() {
  const LabNotebook* notebook = labNotebook(world());
  shownRevision_ = notebook ? notebook->revision() : 0;
  int count = static_cast<int>(trials().size());
  // The indexes are corrected before drawing because showDetail uses `selected` as an index. An
  // empty list gives -1 and 0; a first row of 24 with 17 trials left becomes 16.
  if (selected >= count) selected = count - 1;
  if (firstRow >= count) firstRow = std::max(0, (count - 1) - (count - 1) % rowsPerPage);
  showTable();
  showGraph();
  showDetail();
  showMessage();
  saveTable_->setInteractable(count > 0);
  clear_->setInteractable(count > 0);
}

// Needs a lesson, a notebook and an index below the trial count; showTable calls it just for rows
// that hold a trial.
std::string NotebookPanel::rowText(std::size_t index) const {
  const Lesson& shown = *lesson();
  const Trial& trial = trials()[index];
  // Dropped trials still count, so a trial keeps its number when older ones go: after 5 dropped,
  // index 0 is trial 6.
  std::size_t number = labNotebook(world())->dropped(shown.scene) + index + 1;
  std::array<std::string, 2> constants = trialConstants(shown.law, trial);
  return rowOf(std::to_string(number),
               {formatF2(trial.first1), formatF2(trial.second1), formatF2(trial.first2),
                formatF2(trial.second2), constants[0], constants[1]});
}

void NotebookPanel::showTable() {
  const Lesson* shown = lesson();
  if (!shown) return;
  title_->setText("Lab notebook: " + std::string(shown->title));
  std::array<std::string, 4> symbols = trialSymbols(shown->law);
  std::array<std::string_view, 4> units = trialUnits(*shown);
  std::string constant = constantUnit(*shown);
  header_->setText(rowOf("#", {symbols[0], symbols[1], symbols[2], symbols[3],
                               constantSymbol(shown->law, 1), constantSymbol(shown->law, 2)}) +
                   "\n" +
                   rowOf("", {std::string(units[0]), std::string(units[1]), std::string(units[2]),
                              std::string(units[3]), constant, constant}));
  int count = static_cast<int>(trials().size());
  for (int row = 0; row < rowsPerPage; ++row) {
    auto slot = static_cast<std::size_t>(row);
    int index = firstRow + row;
    bool used = index < count;
    rows_[slot]->setActive(used);
    if (!used) continue;
    rowTexts_[slot]->setText(rowText(static_cast<std::size_t>(index)));
    // The fill of the row's image is the selection mark, and is set on both kinds of row so that
    // an earlier mark disappears.
    rows_[slot]->image()->setFillAmount(index == selected ? 1 : 0);
  }
  // A last page may be short: with 20 trials and firstRow 16, the label reads "Trials 17 to 20 of
  // 20". It counts positions among the kept trials.
  int last = std::min(count, firstRow + rowsPerPage);
  pageLabel_->setText(count == 0 ? "No trials yet"
                                 : "Trials " + std::to_string(firstRow + 1) + " to " +
                                       std::to_string(last) + " of " + std::to_string(count));
  previousPage_->setInteractable(firstRow > 0);
  nextPage_->setInteractable(firstRow + rowsPerPage < count);
}

void NotebookPanel::showGraph() {
  const Lesson* shown = lesson();
  if (!shown) return;
  bool switchable = hasReciprocalView(shown->law);
  graphSwitch_->object().setActive(switchable);
  // Both conditions are needed, since `reciprocal` keeps its value even where the law has one
  // view.
  GraphView view = switchable && reciprocal ? GraphView::Reciprocal : GraphView::Law;
  std::string across = std::string(shown->law.second);
  // The label says what a tap shows.
  graphSwitchLabel_->setText("Show " + std::string(shown->law.first) + " against " +
                             (view == GraphView::Law ? "1/" + across : across));
  TrialGraph lines = trialsGraph(*shown, trials(), selected,
                                 labNotebook(world())->dropped(shown->scene) + 1, view);
  graph_->setAxes(std::move(lines.x), std::move(lines.y));
  graph_->setSeries(std::move(lines.series));
}

void NotebookPanel::showDetail() {
  const Lesson* shown = lesson();
  if (!shown) return;
  if (selected < 0) {
    detail_->setText("No trials yet: in the free mode, Set Initial and then Get Final make one.");
    return;
  }
  const Trial& trial = trials()[static_cast<std::size_t>(selected)];
  std::array<std::string, 4> symbols = trialSymbols(shown->law);
  std::array<std::string_view, 4> units = trialUnits(*shown);
  std::array<float, 4> values = trial.values();
  bool temperature = inKelvin(shown->law);
  std::string text = "Trial " + std::to_string(labNotebook(world())->dropped(shown->scene) +
                                               static_cast<std::size_t>(selected) + 1);
  // Values come in pairs, one pair per state: an even k opens a line and an odd k follows after a
  // comma.
  for (std::size_t k = 0; k < values.size(); ++k) {
    // A temperature with its Celsius value beside takes a line of its own.
    text += (k % 2 == 0 || temperature ? "\n" : ", ") + symbols[k] + " = " + formatF2(values[k]) +
            " " + std::string(units[k]);
    // Odd positions hold the second quantity of each state, the temperature under such a law.
    if (temperature && k % 2 == 1) text += " (" + celsius(values[k]) + " ºC)";
  }
  std::array<std::string, 2> constants = trialConstants(shown->law, trial);
  text += "\n" + constantSymbol(shown->law, 1) + " = " + constants[0] + ", " +
          constantSymbol(shown->law, 2) + " = " + constants[1] + " " + constantUnit(*shown);
  detail_->setText(text);
}

void NotebookPanel::showMessage() {
  const Lesson* shown = lesson();
  std::string text;
  // Worked out afresh from the dropped count, so this sentence stays while saveMessage below it
  // changes. One dropped trial reads "trial 1 went", four read "trials 1 to 4 went".
  if (std::size_t dropped = shown ? labNotebook(world())->dropped(shown->scene) : 0; dropped > 0) {
    text = "The notebook keeps the newest " + std::to_string(LabNotebook::capacity) + " trials: " +
           (dropped == 1 ? "trial 1 went" : "trials 1 to " + std::to_string(dropped) + " went") +
           " to make room.";
  }
  if (!saveMessage.empty()) text += (text.empty() ? "" : "\n") + saveMessage;
  message_->setText(text);
}
