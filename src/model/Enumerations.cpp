/*
 * Pairs each enumeration's name with its table of value names, built on the first request and then
 * shared, so returned references stay valid while the program runs.
 */
#include "model/Enumerations.h"

const rtti::EnumInfo& rtti::EnumTraits<TEnumFileType>::Info()
{
    static const EnumInfo info = EnumInfo::From("TEnumFileType", kFileTypeNames);
    return info;
}

const rtti::EnumInfo& rtti::EnumTraits<TEnumFileState>::Info()
{
    static const EnumInfo info = EnumInfo::From("TEnumFileState", kFileStateNames);
    return info;
}

const rtti::EnumInfo& rtti::EnumTraits<TEnumTimeRecordSource>::Info()
{
    static const EnumInfo info = EnumInfo::From("TEnumTimeRecordSource", kTimeRecordSourceNames);
    return info;
}
