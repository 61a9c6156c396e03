#include "screens/common/BackOrHome.h"

#include "app/FOApplication.h"
#include "app/WaitMessage.h"

void BackOrHome()
{
    TPresentationController& navigation = FOApplication().presentationController;
    if (navigation.ViewStack().size() < 2)  // the way back needs the previous screen and the one before
        navigation.Home();
    else
        navigation.BackWithWaitMessage(ApplicationWaitMessage());
}
