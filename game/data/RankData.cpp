/*
 * Numbers a constant list of names and serves the result as a table keyed by id. An id is nothing
 * more than a name's place in the list, counted from 1, so the order of the list is part of the
 * data. The table's constructor assigns the ids while it copies the names into records. The lookup
 * service creates the table together with itself and keeps both in static pointers, which the two
 * lookups depend on.
 */
#include "game/data/RankData.h"

#include <iterator>

namespace com::Quillmoor::data {

// Takes the string by value and moves it on, so a temporary passed in is not copied again. The
// constructor below sets the two fields directly instead.
void RankData::setValues(std::int32_t _id, std::string _name) {
    id = _id;
    name = std::move(_name);
}

namespace {
// Row i holds the name of id i + 1. Names repeat: 276 rows, 199 different names.
constexpr const char* kNames[] = {
    "Malcolm",   "Linda",      "Lily",       "Joan",     "Betty",      "Whitney",  "Charles",  "Vincent",
    "James",     "Gary",       "Mark",       "William",  "Henry",      "Martin",   "Bill",     "Joseph",
    "Gigi",      "Rachel",     "Reese",      "Jennie",   "Michelle",   "Eric",     "Jackie",   "AlecEddie]",
    "Barbara",   "Katharine]", "Ann",        "Fiona",    "Elizabeth]", "Lee",      "Diana",    "May",
    "Helen",     "Fred",       "William",    "Michael",  "Karl",       "Gary",     "Charles",  "Sandy",
    "Uma",       "Sibelle",    "Sharon",     "Jet",      "George",     "Jack",     "Rudy",     "Shirley",
    "JoanBob",   "Thomas",     "John",       "Dean",     "Cecilia",    "Charlie",  "Helen",    "Karen",
    "Joey",      "Marilyn",    "Louis",      "Morgan",   "Michael",    "Melody",   "Debbie",   "Lisa",
    "Yvonne",    "Helen",      "Kevin",      "John",     "Henry",      "Benjamin", "Louis",    "George",
    "Amy",       "Esther",     "Meryl",      ".Jacky",   "Jordan",     "Harrison", "Stephen",  "Tom",
    "Tom",       "Shelly",     "oolly",      "ano",      "Barbara",    "rar",      "Nancy",    "Carl",
    "Eaay",      "Robert",     "Peter",      "Tom",      "Scott",      "Sammi",    "Michelle", "Carman",
    "Priscilla", "Jennifer",   "Gillian]",   "Hilary",   "Lisa",       "sandra",   "Alan",     "Andy",
    "Leo",       "Vanness",    "Arnold",     "Ben",      "Dustin",     "Kevin",    "Robert",   "shirley",
    "sophia",    "Lillian",    "Joy",        "Emily",    "Vivian",     "Johnson",  "Robert",   "Bill",
    "John",      "Bruce",      "Peter",      "Joseph",   "Elva",       "Kelly",    "valen",    "Halina",
    "Kit",       "Maggie",     "Daniel",     "Danny",    "Peter",      "Nicholas", "Felix",    "Tommy",
    "Ross",      "Julie",      "Gloria",     "Carol",    "Burt",       "Elliot",   "George",   "Johnson",
    "Charlie",   "Jue",        "Amanda",     "Susan",    "Mavis",      "Sally",    "Mira",     "Lacey",
    "Gwyneth",   "Jimmy",      "Ekin",       "Matt",     "Andy",       "Louis",    "Michael",  "John",
    "Viggo",     "Taylor",     "Grace",      "Caroline", "Wendy",      "Vivian",   "Eddy",     "Bruce",
    "Neil",      "Francis",    "Elliot",     "Athena",   "Meg",        "Julia",    "Vivian",   ".Jodie",
    "Vivien",    "Aaron",      "Nicky",      "Edmond",   "Leonardo",   "Maria",    "Sunny",    "Wendy",
    "Kate",      "Sam",        "Neil",       "John",     "Davis",      "Carl",     "Billy",    "Lewis",
    "Mark",      "Kathy",      "Jennifer",   "Julie",    "Carina",     "Jane",     "Leon",     "Ed",
    "Brad",      "Bruce",      "Benjamin",   "Alice",    "Grace",      "Judy",     "Susan",    "Christina]",
    "Allen",     "Jeff",       "Martin",     "Robert",   "Howard",     "Johnny",   "Richard",  "co",
    "Vivian",    "Julianne",   "Dior",       "Joan",     "Eric",       "Denzel",   "Nicolas",  "Steven",
    "Joyce",     "Margaret",   "Teresa",     "Jessica",  "Sally",      "Rebecca",  "Rita",     "Paul",
    "Francis",   "Stephen",    "Scott",      "Sam",      "Lewis",      "Andy",     "Nadia",    "Grace",
    "Denise",    "lrene",      "Amy",        "Heather",  "Jennifer",   "Tony",     "Alex",     "Paul",
    "Dicky",     "Gene",       "Elizabeth]", "May",      "Amanda",     "Fiona",    "Kelly",    "Julie",
    "Albert",    "Taylor",     "Jimmy",      "Martin",   "Kevin",      "Jackson",  "Allen",    "Vincent",
    "Michael",   "Mavis",      "Elizabeth]", "Niki",     "Veronica",   "Tiffany",  "Cindy",    "Holly",
    "Ronald",    "Bruce",      "Adam",       "Kurt",
};
// Stops the build when the number of names changes. It also catches a forgotten comma, since two
// adjacent literals would join into one name and leave 275 entries. It can't notice two names
// trading places, which would swap their ids. Removing a name shifts the id of every later one
// down by 1.
static_assert(std::size(kNames) == 276);
}  // namespace

RankDataList::RankDataList() {
    std::int32_t id = 0;
    for (const char* name : kNames) {
        RankData d;
        // Incremented before use, so the first name, Malcolm, gets id 1 and the last, Kurt, gets
        // 276.
        d.id = ++id;
        d.name = name;
        // Keyed by id and not by name, because adding an existing key replaces its row: Gary
        // stands in the list twice and stays in the table as both id 10 and id 38. The integer key
        // survives the move of d.
        dataList.add(d.id, std::move(d));
    }
}

}  // namespace com::Quillmoor::data

RankDataInfo* RankDataInfo::GetInstance() {
    // Testing dataInfo alone is enough, since the table is created in the same branch. Later calls
    // return the same object and leave the table as it is.
    if (!dataInfo) {
        dataInfo = new RankDataInfo();
        dataList = new com::Quillmoor::data::RankDataList();
    }
    return dataInfo;
}

com::Quillmoor::data::RankData RankDataInfo::getDataById(std::int32_t id) const {
    // Finds the row position for the id, then copies that record: id 10 leads to position 9, Gary.
    // The ids 0 and 277 have no entry, so they throw. The table pointer is null until GetInstance
    // has run.
    return dataList->dataList.at(id);
}

const com::Quillmoor::data::OrderedTable<com::Quillmoor::data::RankData>& RankDataInfo::getDataList() const {
    // Returns a reference, which suits a walk over all the names because no strings are copied.
    return dataList->dataList;
}
