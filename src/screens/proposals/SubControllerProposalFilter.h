// The class-type filter of the proposals screen's item grid: the class identifiers of the current
// file's items (each once, ignoring case, sorted), the chosen ones checked; none checked is no filter.
#pragma once

#include "screens/common/SubControllerBase.h"

#include <QString>
#include <QStringList>

class QListWidget;
class TIBF_File;

struct TSubControllerProposalFilterDTO {
    QString filterString;  // comma text of the chosen class identifiers; empty for no filter
};

class TSubControllerProposalFilter final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerProposalFilterDTO;
    explicit TSubControllerProposalFilter(QObject* owner);

    DTO dto;
    QListWidget* lbCheckListBox = nullptr;

    // The class identifiers of every item of every area, sorted and each once ignoring case (the
    // first one met stays).
    static QStringList ClassIdentifiersOf(const TIBF_File* file);

protected:
    void FillView() override;
    bool Accept() override;
};
