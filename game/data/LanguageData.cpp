#include "game/data/LanguageData.h"

#include <stdexcept>

namespace com::Quillmoor::data {

void LanguageData::setValues(std::string _name, std::vector<std::string> _uiroad) {
    name = std::move(_name);
    uiroad = std::move(_uiroad);
}

namespace {
// The language folders, in language order; a picture of key K in folder F and language L lives at
// texture/morelanguageUI/UI/F/L/L_K.
constexpr const char* kLanguageFolders[] = {"ch", "en", "es", "ja", "ko", "pt"};

struct PictureFolder {
    const char* folder;
    std::vector<const char*> keys;
};

// A key is unique across all folders: the manager finds a picture by its key alone.
const PictureFolder kPictures[] = {
    {"common", {"jxyx", "wfhqsp"}},
    {"gameOverPanel", {"dji", "lszgjlu", "overBg", "sbzliang", "zliang"}},
    {"gameScenePanel",
     {"SuperEvolve", "bh", "billowAttack", "lianji", "stop", "weight", "weightLab", "worldRank"}},
    {"mainPanel", {"cyp", "fight", "hdpmksyx", "logo", "set", "world"}},
    {"noAdPanel", {"buy", "reset", "text", "yqtshi"}},
    {"resurgencePanel", {"cydjjhd", "fail", "lijifuhuo"}},
    {"settingPanel", {"setpan"}},
    {"superEvolutionPanel", {"jhbtn1", "ksbtn1", "laohuji"}},
    {"victoryPanel", {"nsdgdd", "queding", "success"}},
};

// Message texts, keyed by their Chinese text. The sample row's Korean entry is five question marks and
// the Japanese toast ends in one "…": both are stored as they are.
const std::vector<std::string> kTexts[] = {
    {"你好世界", "helloWorld", "Holamundo", "ハロー·ワールド", "?????", "Olámundo"},
    {"激励视频拉取失败...", "Incentive video pull failure...", "Video de incentivo tirando falló...",
     "働画プルダウン失敗...", "인센티브 동영상 가져오기 실패...", "Vídeo de incentivo puxar falha..."},
    {"看完完整视频才可领取奖励...", "Watch the entire video to receive the reward...",
     "Ver todo el video para recibir la recompensa...", "報酬を受け取るためにビデオ全体を見てください…",
     "보상을 받으려면 전체 동영상을 시청하세요...", "Assista ao vídeo completo para receber a recompensa..."},
    // What a video offered by a prop on the field gives, said as it starts.
    {"看完视频：10秒变成最强怪兽", "Watch to become the top monster for 10 s",
     "Mira y sé el monstruo más fuerte 10 s", "動画を見て10秒間最強モンスターに",
     "영상 보고 10초간 최강 몬스터로", "Assista e seja o monstro mais forte por 10 s"},
    {"看完视频：获得一个黑洞", "Watch to get a black hole", "Mira y gana un agujero negro",
     "動画を見てブラックホールを1つ獲得", "영상 보고 블랙홀 하나 받기", "Assista e ganhe um buraco negro"},
    // The first match's hint, and the home screen's word before a second Back quits.
    {"按住任意位置拖动来移动", "Drag anywhere to move", "Arrastra en cualquier lugar para moverte",
     "どこでもドラッグして移動", "아무 곳이나 드래그해서 이동", "Arraste em qualquer lugar para mover"},
    {"再按一次返回键退出游戏", "Press Back again to quit", "Pulsa Atrás otra vez para salir",
     "もう一度戻るで終了します", "한 번 더 누르면 종료됩니다", "Pressione Voltar de novo para sair"},
};
}  // namespace

LanguageDataList::LanguageDataList() {
    for (const PictureFolder& f : kPictures) {
        for (const char* key : f.keys) {
            LanguageData d;
            d.name = key;
            for (const char* lang : kLanguageFolders) {
                d.uiroad.push_back(std::string("texture/morelanguageUI/UI/") + f.folder + "/" + lang + "/" +
                                   lang + "_" + key);
            }
            dataList.add(key, std::move(d));
        }
    }
    for (const auto& texts : kTexts) {
        LanguageData d;
        d.setValues(texts[0], texts);
        dataList.add(texts[0], std::move(d));
    }
}

}  // namespace com::Quillmoor::data

using com::Quillmoor::data::LanguageData;

LanguageDataInfo* LanguageDataInfo::GetInstance() {
    if (!dataInfo) {
        dataInfo = new LanguageDataInfo();
        dataList = new com::Quillmoor::data::LanguageDataList();
    }
    return dataInfo;
}

LanguageData LanguageDataInfo::getDataByName(std::string_view name) const {
    if (const LanguageData* row = findData(name)) return *row;
    throw std::out_of_range("no language table row for the key \"" + std::string(name) + "\"");
}

bool LanguageDataInfo::isKeyInDataList(std::string_view txt) const {
    return dataList->dataList.contains(txt);
}

const LanguageData* LanguageDataInfo::findData(std::string_view name) const {
    return dataList->dataList.find(name);
}

const com::Quillmoor::data::OrderedTable<LanguageData, std::string>& LanguageDataInfo::getDataList() const {
    return dataList->dataList;
}
