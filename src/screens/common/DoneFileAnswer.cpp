#include "screens/common/DoneFileAnswer.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"

bool RefuseChangeOfDoneFile()
{
    const QString refusal = TCaseEdits::Refusal(FOApplication().CurrentFile().get());
    if (refusal.isEmpty())
        return false;
    MessageService().ShowMessage(refusal);
    return true;
}
