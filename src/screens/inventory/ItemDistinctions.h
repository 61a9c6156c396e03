// What tells apart the rows of different items that read alike: the identity values they differ in.
#pragma once

#include <QString>
#include <vector>

class TIBF_AreaItem;

// One row of a list of the file's items: the name it shows, the identity hash of the item it
// stands for, and an item of that hash (null when none is at hand).
struct TItemRowIdentity {
    QString name;
    QString hash;
    const TIBF_AreaItem* item = nullptr;
};

// One text per row, in the rows' order. A row whose name no row of another hash shows gets the
// empty text; the others get their own values of the identity properties in which the items under
// their name differ, each under the name the item's class gives it ("Lamp Type: T8").
std::vector<QString> ItemDistinctions(const std::vector<TItemRowIdentity>& rows);

// A row's detail line followed by its distinction, either of which may be empty.
QString WithDistinction(const QString& detail, const QString& distinction);
