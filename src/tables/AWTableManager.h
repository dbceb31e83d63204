#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tables/AWTableStage.h"
#include "tables/MysteryData.h"
#include "tables/S_TreeData.h"

// Makes the stage records and the two weight tables. The records of the stage
// loaded last stay cached, so a retry reads no file again.
class AWTableManager {
public:
    // Key of a further board in the cache: stage + board index + this.
    static constexpr int kSubKeyOffset = 100000;

    static AWTableManager* Instance();
    static void release();

    // The first board of a stage; the second argument is not used. While the
    // editor link is active (AWEditor::m_bEditorProcess) loads bypass the cache.
    AWTableStage* LoadStage(int stage, int unused = 0);
    // Board sub (1 to 3) of a stage; the last argument is not used.
    AWTableStage* LoadStage_Sub(int stage, int sub, int unused = 0);
    MysteryData* LoadMysteryData();
    S_TreeData* LoadSTreeData();

    // Deletes every record and both weight tables; m_CacheStage stays.
    void Clear();

    // The app's external storage folder (editor mode only); empty when the
    // platform has none.
    static std::string getExternStoragePath();

    // The text of a stage or weight file as the current mode reads it:
    // unscrambled with the stage key, or plain. False when a plain file is
    // missing.
    static bool ReadText(const std::string& path, std::string& out);

    // Folder of the stage files; editor mode moves it for the rest of the run.
    static constexpr const char* kStageFolder = "stage/";
    static std::string Path_Stage;

    bool m_bScrambled = true;
    std::map<int, std::unique_ptr<AWTableStage>> m_Cache;
    std::unique_ptr<MysteryData> m_Mystery;
    std::unique_ptr<S_TreeData> m_STree;
    int32_t m_CacheStage = 0;

private:
    AWTableManager() = default;

    std::string Prefix();
    const char* Ending() const;
    std::unique_ptr<AWTableStage> Read(const std::string& path);
    // Caches a record, or keeps one the cache cannot hold until the next stage.
    AWTableStage* Keep(std::unique_ptr<AWTableStage> record, int key);
    template <typename Table>
    Table* LoadWeights(std::unique_ptr<Table>& slot, const char* name);

    std::vector<std::unique_ptr<AWTableStage>> m_Uncached;

    static AWTableManager* m_pInstance;
};
