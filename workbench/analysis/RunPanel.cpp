// The analysis panel as the run model sees it: which tab is in front, the errors tab, the listing.
#include <QListView>
#include <QTabWidget>

#include "workbench/analysis/AnalysisPanel.h"

namespace quilo {

void Tcode::SelectTab(TRunTab tab) { PageControl1->setCurrentIndex(static_cast<int>(tab)); }

bool Tcode::TreeTabSelected() const { return PageControl1->currentIndex() == static_cast<int>(TRunTab::Tree); }

void Tcode::HideErrors() { DetachErrorsTab(); }

void Tcode::ShowErrors() {
  AttachErrorsTab();
  PageControl1->setCurrentWidget(TabSheet4);
  ListErrorsIntoList();
}

void Tcode::ShowProgram() {
  ListProgramIntoListing();
  ShowPseudocode();
}

void Tcode::ShowCommandTree(int32_t command) {
  ListBoxAlgorytm->setCurrentIndex(ListBoxAlgorytm->model()->index(command, 0));
  FkodAlgorytmu1ListBoxClick();
}

}  // namespace quilo
