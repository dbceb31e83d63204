/*
 * Loads stage records and two weight tables on demand, owns them and hands out raw pointers. A
 * stage load builds its path from Prefix and Ending, parses the file through Read and stores the
 * record through Keep, in the cache or in a list of uncached records. LoadStage empties that list
 * on each call and, outside editor mode, drops the cache when the stage changes, so pointers from
 * earlier loads can die there. Only LoadStage sets the cached stage, so a stage's further boards
 * are found in the cache only after it has run for that stage.
 */
#include "tables/AWTableManager.h"

#include "VelloraKeys.h"
#include "app/AWEditor.h"
#include "app/AWGameDefine.h"
#include "eng/platform/Bridge.h"
#include "eng/platform/FileUtils.h"

AWTableManager* AWTableManager::m_pInstance = nullptr;
std::string AWTableManager::Path_Stage = kStageFolder;

AWTableManager* AWTableManager::Instance() {
    if (m_pInstance == nullptr) m_pInstance = new AWTableManager;
    return m_pInstance;
}

// Pointers handed out earlier die with the manager. Path_Stage is static and keeps its value, and
// the next Instance call builds a new manager.
void AWTableManager::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

std::string AWTableManager::getExternStoragePath() {
    const eng::BridgeMethod* method = eng::Bridge::findStaticMethod(
        eng::Bridge::kActivityClass, "getExternStorageDir", "()Ljava/lang/String;");
    return method == nullptr ? std::string() : eng::Bridge::callStaticString(method);
}

// The scrambled branch answers true in any case, so callers have to take empty text as the sign of
// a missing file.
bool AWTableManager::ReadText(const std::string& path, std::string& out) {
    out.clear();
    if (Instance()->m_bScrambled) {
        AWDecode::Load(vellora::kStageKey, path, out);
        return true;
    }
    const eng::FileUtils& files = eng::FileUtils::instance();
    if (!files.isFileExist(path)) return false;
    out = files.getStringFromFile(path);
    return true;
}

// Changes state as well as giving the folder: with external stages it turns scrambling off, which
// Ending and ReadText then see. Callers therefore store the prefix in a statement of its own
// before asking for the ending, as the order of calls within one + expression is not fixed.
std::string AWTableManager::Prefix() {
    if (!AWGameDefine::Instance()->m_bExternalStage) return Path_Stage;
    m_bScrambled = false;
    Path_Stage = "amberwind_data/stage/";
    return getExternStoragePath() + Path_Stage;
}

const char* AWTableManager::Ending() const { return m_bScrambled ? ".stg" : ".txt"; }

std::unique_ptr<AWTableStage> AWTableManager::Read(const std::string& path) {
    auto record = std::make_unique<AWTableStage>();
    if (!record->Load(path)) return nullptr;
    return record;
}

AWTableStage* AWTableManager::Keep(std::unique_ptr<AWTableStage> record, int key) {
    // Taken before the moves below, which leave record empty.
    AWTableStage* kept = record.get();
    if (AWEditor::m_bEditorProcess) {
        m_Uncached.push_back(std::move(record));
        return kept;
    }
    // A further board of a stage other than the cached one can meet a key
    // already taken (13 + 1 and 12 + 2); the new record is still the answer.
    auto [it, added] = m_Cache.try_emplace(key);
    // An entry already under the key is left alone, so pointers to the older record stay valid.
    if (added)
        it->second = std::move(record);
    else
        m_Uncached.push_back(std::move(record));
    return kept;
}

AWTableStage* AWTableManager::LoadStage(int stage, int) {
    // Uncached records live until the next stage is loaded, like cached ones.
    m_Uncached.clear();
    if (!AWEditor::m_bEditorProcess) {
        if (stage == m_CacheStage) {
            // A matching stage without a record, as after Clear or a failed read, falls through to
            // the file.
            if (auto it = m_Cache.find(stage); it != m_Cache.end()) return it->second.get();
        } else {
            // The old records go before the new file is read, so they are gone even when that read
            // fails.
            m_Cache.clear();
            m_CacheStage = stage;
        }
    }
    const std::string prefix = Prefix();
    auto record = Read(prefix + std::to_string(stage) + Ending());
    return record ? Keep(std::move(record), stage) : nullptr;
}

AWTableStage* AWTableManager::LoadStage_Sub(int stage, int sub, int) {
    const int key = stage + sub + kSubKeyOffset;
    // The key alone does not identify a board, since 12 with 2 and 13 with 1 both give 100014. The
    // cache is therefore searched only for the stage it belongs to.
    if (stage == m_CacheStage) {
        if (auto it = m_Cache.find(key); it != m_Cache.end()) return it->second.get();
    }
    const std::string prefix = Prefix();
    auto record = Read(prefix + std::to_string(stage) + "_" + std::to_string(sub) + Ending());
    return record ? Keep(std::move(record), key) : nullptr;
}

// Fills the slot once and returns the same table until Clear. The slot is set only after Load has
// succeeded and InitTotal has run, so a failed load is tried again on the next call.
template <typename Table>
Table* AWTableManager::LoadWeights(std::unique_ptr<Table>& slot, const char* name) {
    if (slot) return slot.get();
    const std::string prefix = Prefix();
    auto table = std::make_unique<Table>();
    if (!table->Load(prefix + "Item/" + name + (m_bScrambled ? ".data" : ".txt"))) return nullptr;
    table->InitTotal();
    slot = std::move(table);
    return slot.get();
}

MysteryData* AWTableManager::LoadMysteryData() { return LoadWeights(m_Mystery, "MysteryData"); }

S_TreeData* AWTableManager::LoadSTreeData() { return LoadWeights(m_STree, "S_TreeData"); }

void AWTableManager::Clear() {
    m_Cache.clear();
    m_Uncached.clear();
    m_Mystery.reset();
    m_STree.reset();
}
