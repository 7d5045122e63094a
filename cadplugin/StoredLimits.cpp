/*
 * Moves the four count limits between a drawing's CDocData and the settings store. Both directions
 * run from one table of value names and member pointers, so reads and writes cover the same values
 * in the same order.
 */
#include "cadplugin/StoredLimits.h"

#include <cstdint>

#include "cadplugin/CDocData.h"
#include "platform/SettingsStore.h"

namespace harvil {

namespace {

struct Limit {
    const wchar_t* name;
    int CDocData::*member;
};

constexpr Limit kLimits[] = {
    {kSoilNumValue, &CDocData::soilNum},
    {kPntLoadNumValue, &CDocData::pntLoadNum},
    {kDistLoadNumValue, &CDocData::distLoadNum},
    {kAnchorNumValue, &CDocData::anchorNum},
};

}  // namespace

void ReadLimits(CDocData& doc, SettingsStore& store) {
    SettingsKey key;
    if (!key.Open(kHarvilKeyPath, store) && !key.Create(kHarvilKeyPath, store)) return;
    for (const Limit& limit : kLimits) {
        const SettingsValue v = key.Query(limit.name);
        // The DWORD is reinterpreted as signed, so 0xFFFFFFFF becomes -1. A missing value, or one
        // of another type, is replaced by the record's current value.
        if (v.type == SettingsType::Dword) doc.*limit.member = static_cast<int32_t>(v.dword);
        else key.SetDword(limit.name, static_cast<uint32_t>(doc.*limit.member));
    }
}

void ReadLimits(CDocData& doc) { ReadLimits(doc, SettingsStore::Instance()); }

void WriteLimits(const CDocData& doc, SettingsStore& store) {
    SettingsKey key;
    if (!key.Open(kHarvilKeyPath, store) && !key.Create(kHarvilKeyPath, store)) return;
    for (const Limit& limit : kLimits) key.SetDword(limit.name, static_cast<uint32_t>(doc.*limit.member));
}

void WriteLimits(const CDocData& doc) { WriteLimits(doc, SettingsStore::Instance()); }

}  // namespace harvil
