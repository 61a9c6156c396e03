// The password where no keyring keeps it: asked once per run of the program on the Synchronize
// screen and kept for the rest of the run; after a refused password only what the user types last
// is used and stored.
#include "FieldDay.h"

namespace {

using V = TViewEnum;

bool FieldShown(FieldDay& day)
{
    auto* row = day.Find<QWidget>(QStringLiteral("rowPassword"));
    return row && row->isVisible();
}

TEST_F(FieldDay, WithoutAKeyringThePasswordIsAskedOncePerRunAndTheOneTypedLastIsUsed)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();

    // A new run of the program: the password is gone, so Synchronize asks for it once.
    RestartForgettingSecrets();
    ASSERT_TRUE(OpenSynchronize());
    ASSERT_TRUE(FieldShown(*this));
    ASSERT_TRUE(TypeInto(QStringLiteral("edtPassword"), StandIn::Password()));
    ASSERT_TRUE(Click(QStringLiteral("btnOk")));
    ASSERT_TRUE(WaitForSyncEnd());
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync Complete") << TextOf(QStringLiteral("memStatus")).toStdString();
    EXPECT_FALSE(FieldShown(*this));
    // Kept for the rest of the run: the next synchronisation asks nothing.
    ASSERT_TRUE(Click(QStringLiteral("btnCloseThisWindow")));
    ASSERT_TRUE(OpenSynchronize());
    EXPECT_FALSE(FieldShown(*this));
    ASSERT_TRUE(Click(QStringLiteral("btnOk")));
    ASSERT_TRUE(WaitForSyncEnd());
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync Complete");

    // A wrong password typed on Account is refused; the field then asks, empty, and what is
    // typed there is used and is the one Account holds afterwards.
    ASSERT_TRUE(Navigation().Home() && WaitForView(V::Home) && Click(QStringLiteral("btnAccount")) && WaitForView(V::Account));
    ASSERT_TRUE(TypeInto(QStringLiteral("edtPassword"), QStringLiteral("not-the-password")));
    ASSERT_TRUE(Navigation().Home() && OpenSynchronize());
    ASSERT_TRUE(Click(QStringLiteral("btnOk")));
    ASSERT_TRUE(WaitForSyncEnd());
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync Failed");
    ASSERT_TRUE(FieldShown(*this));
    EXPECT_TRUE(Find<QLineEdit>(QStringLiteral("edtPassword"))->text().isEmpty());
    ASSERT_TRUE(TypeInto(QStringLiteral("edtPassword"), StandIn::Password()));
    ASSERT_TRUE(Click(QStringLiteral("btnOk")));
    ASSERT_TRUE(WaitForSyncEnd());
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync Complete") << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(Navigation().Home() && WaitForView(V::Home) && Click(QStringLiteral("btnAccount")) && WaitForView(V::Account));
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("edtPassword"))->text(), StandIn::Password());
    EXPECT_FALSE(TextOf(QStringLiteral("memStatus")).contains(StandIn::Password()));
}

}
