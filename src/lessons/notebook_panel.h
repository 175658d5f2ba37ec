#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "lessons/lab_notebook.h"
#include "lessons/lesson_table.h"
#include "platform/component.h"
#include "platform/registry.h"

// The lab notebook of a lesson scene: the Notebook button, shown in the free mode and once the
// lesson has a trial, and the panel it opens with the table of the lesson's trials a page of rows
// at a time (numbers as the board writes them, with the law's constant from the initial and from
// the final state), a graph of them all with the selected one's details, Save table, and Clear
// after a yes/no question. For Boyle's law the graph switches between P against V and against
// 1/V. The Panel component beside it eases the panel in and out.
class NotebookPanel : public platform::Component {
 public:
  static constexpr int rowsPerPage = 8;

  void frameTick() override;
  std::optional<std::string> brokenInvariant() const override;

  void Open_Notebook();
  void Switch_Graph();
  void Previous_Page();
  void Next_Page();
  void Save_Table();
  void Ask_Clear();
  void Yes_Clear();
  void No_Clear();

  static void describe(platform::ComponentBuilder<NotebookPanel>& type);

 private:
  void selectRow(int row);
  void show();
  void showTable();
  void showGraph();
  void showDetail();
  void showMessage();
  const std::vector<Trial>& trials() const;
  const Lesson* lesson() const;
  // The trial's row text: its number, its four values and the law's constant twice.
  std::string rowText(std::size_t index) const;

  // Index of the selected trial, or -1; index of the trial in the first row.
  int selected = -1;
  int firstRow = 0;
  // What the panel last had to say: a save's outcome, or the kept notebook's sentences.
  std::string saveMessage;
  // Whether the graph plots against the reciprocal of the second quantity (1/V), where the law
  // has that view.
  bool reciprocal = false;
  std::uint64_t shownRevision_ = 0;

  platform::SceneObject* notebookButton_ = nullptr;
  platform::SceneObject* panel_ = nullptr;
  platform::SceneObject* experimentControls_ = nullptr;
  platform::Text* title_ = nullptr;
  platform::Text* header_ = nullptr;
  std::array<platform::SceneObject*, rowsPerPage> rows_{};
  std::array<platform::Text*, rowsPerPage> rowTexts_{};
  platform::Text* pageLabel_ = nullptr;
  platform::Button* previousPage_ = nullptr;
  platform::Button* nextPage_ = nullptr;
  platform::Graph* graph_ = nullptr;
  platform::Button* graphSwitch_ = nullptr;
  platform::Text* graphSwitchLabel_ = nullptr;
  platform::Text* detail_ = nullptr;
  platform::Text* message_ = nullptr;
  platform::Button* saveTable_ = nullptr;
  platform::Button* clear_ = nullptr;
  platform::SceneObject* clearQuestion_ = nullptr;
};
