// The documents screen: the current file's signable documents and PDFs in one searchable list,
// each opened or removed from its row. The frame shows what its controller decides.
#pragma once

#include "screens/common/FilteredList.h"
#include "screens/documents/ControllerAttachments.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class TFOListView;
class TNavigationHeader;
class TSearchHeader;

class TAttachments : public QWidget {
    Q_OBJECT
public:
    // Registers the controller under Attachments.
    explicit TAttachments(QWidget* parent = nullptr);
    ~TAttachments() override;

    TControllerAttachments& Controller() { return *controller; }

    void ShowTitle();
    void SetUpList();
    void ShowDocuments(const std::vector<TDocumentRow>& documents, bool readOnly);
    void ShowCount(const TDocumentCounts& counts);

    TNavigationHeader* NavigationHeader1;
    TSearchHeader* SearchHeader1;
    QLineEdit* edtSearch;
    QLabel* lblNoRows;
    TFOListView* FOListView1;

private:
    TFilteredList list;
    std::unique_ptr<TControllerAttachments> controller;
};
