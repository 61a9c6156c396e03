// Header and side-bar parts: the signed-in user in the tool headers, their buttons, the search
// header's clear button and change event, and the info header's height.
#include "app/AppFixture.h"
#include "shell/SearchHeaders.h"
#include "shell/ToolHeaders.h"

#include <gtest/gtest.h>

namespace {

using V = TViewEnum;

// The configuration is text with a section and key=value lines. simplePrefix applies to the simple
// header alone, as the full header shows the same prefix in both cases.
struct SignedInCase {
    const char* name;
    const char* configXml;
    QString simplePrefix;
    QString userName;
};

TEST(ToolHeaders, ShowTheSignedInUser)
{
    // The first case has a user section but no name in it, so it is the missing name that counts
    // as not being signed in.
    const SignedInCase cases[] = {
        {"nobody signed in", "[user]\nurl=https://a.example\n", "Not signed in", ""},
        {"a user name", "[user]\nname=jdoe\n", "Signed in as", "jdoe"},
    };
    for (const SignedInCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray config(c.configXml);
        // The fixture is built anew in each pass, after the configuration it is given a pointer
        // to, so the configuration outlives it.
        AppFixture fixture(&config);
        fixture.RegisterScreens({V::Welcome});
        fixture.App().Startup();

        TToolHeaderSimple simple;
        TControllerPartToolHeaderSimple simpleController(simple);
        simpleController.Initialize();
        EXPECT_EQ(simple.lblPrefix->text(), c.simplePrefix);
        EXPECT_EQ(simple.lblUserName->text(), c.userName);

        TToolHeader full;
        TControllerPartToolHeader fullController(full);
        fullController.Initialize();
        EXPECT_EQ(full.lblPrefix->text(), "Signed in as");
        EXPECT_EQ(full.lblUserName->text(), c.userName);
    }
}

TEST(ToolHeaders, HelpRaisesOnceWhateverTheEntriesAndAllFilesGoesHome)
{
    AppFixture fixture;
    fixture.RegisterScreens({V::Welcome, V::Home, V::CaseData});
    fixture.App().Startup();
    TToolHeader header;
    TControllerPartToolHeader controller(header);
    EXPECT_TRUE(header.btnHelp->isHidden());

    // click() works on a hidden button too, so this reaches the header's code although the user
    // could not press it yet.
    header.btnHelp->click();  // no handler: nothing happens
    int helps = 0;
    controller.OnHelp = [&] { ++helps; };
    controller.Initialize();
    // A second connection made here would raise the count to 2 with a single click.
    controller.Initialize();  // the screen is entered twice
    header.btnHelp->click();
    EXPECT_EQ(helps, 1);

    TPresentationController& navigation = fixture.App().presentationController;
    ASSERT_TRUE(navigation.PresentView(V::CaseData));
    header.btnSwitchCase->click();
    EXPECT_EQ(navigation.CurrentView(), V::Home);
    // Going to Home puts the view that was left on the stack, so Back would lead to the case data
    // again.
    EXPECT_EQ(navigation.ViewStack(), std::vector<V>{V::CaseData});
}

TEST(SearchHeader, ClearButtonFollowsTheTextAndEveryChangeIsReported)
{
    TSearchHeader header;
    QStringList changes;
    // The handler reads the text from the edit itself, so the list also proves that the new text
    // is in place when the event is raised.
    header.OnChange = [&](QObject*) { changes << header.edtSearch->text(); };
    // isHidden() is used because the header is never shown: isVisible() would be false whatever
    // the button's own state.
    EXPECT_TRUE(header.btnClear->isHidden());

    header.edtSearch->setText("lamp");
    EXPECT_FALSE(header.btnClear->isHidden());
    header.btnClear->click();
    EXPECT_TRUE(header.btnClear->isHidden());
    EXPECT_EQ(header.edtSearch->text(), "");
    EXPECT_EQ(changes, (QStringList{"lamp", ""}));
}

TEST(SearchInfoHeader, LargeHeightIsTwiceTheNormal)
{
    TSearchInfoHeader header;
    header.SetIsLargeHeight(true);
    EXPECT_EQ(header.height(), 64);
    // Switching back shows that the height is set from the flag and not doubled or halved from the
    // current one.
    header.SetIsLargeHeight(false);
    EXPECT_EQ(header.height(), 32);
}

}
