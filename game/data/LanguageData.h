#pragma once
// The language table: a short key to six entries, one per language (Chinese, English, Spanish,
// Japanese, Korean, Portuguese, in that order). For a localised picture the key is the picture's name
// without its language prefix and the entries are the six picture paths; for a message text the key
// is the Chinese text and the entries are its translations. The language manager is its only user.
#include <string>
#include <string_view>
#include <vector>

#include "game/data/OrderedTable.h"

namespace com::Quillmoor::data {

/// One row. `uiroad` holds exactly six entries, indexed by the language number.
struct LanguageData {
    std::string name;
    std::vector<std::string> uiroad;

    void setValues(std::string _name, std::vector<std::string> _uiroad);
};

class LanguageDataList {
  public:
    LanguageDataList();
    /// Keyed by the record's name; filled with the picture rows (by folder), then the text rows.
    OrderedTable<LanguageData, std::string> dataList;
};

}  // namespace com::Quillmoor::data

/// Lookup service of the language table; the table is built on the first GetInstance() (main thread:
/// the first panel's registration). Afterwards it is read-only, so lookups are safe from any thread.
class LanguageDataInfo {
  public:
    static LanguageDataInfo* GetInstance();
    /// A copy of the row; throws std::out_of_range for a key that is not in the table.
    com::Quillmoor::data::LanguageData getDataByName(std::string_view name) const;
    bool isKeyInDataList(std::string_view txt) const;
    /// The row for `name`, or null: the lookup that neither throws nor copies.
    const com::Quillmoor::data::LanguageData* findData(std::string_view name) const;
    const com::Quillmoor::data::OrderedTable<com::Quillmoor::data::LanguageData, std::string>& getDataList()
        const;

    static inline com::Quillmoor::data::LanguageDataList* dataList = nullptr;
    static inline LanguageDataInfo* dataInfo = nullptr;
};
