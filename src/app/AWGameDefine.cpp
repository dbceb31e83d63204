/*
 * Holds the game's settings: defaults from the class, some of which ReadSettings() replaces with
 * cells of the setting table. A cell that is missing or unusable leaves its field alone, so the
 * defaults must be in place before the table is read. Instance() also switches off auto play and
 * history when it creates the object, and SetAuto() keeps m_bAutoPlay in step with AWAutoPlay.
 */
#include "app/AWGameDefine.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "board/AWAutoPlay.h"
#include "services/AWHistory.h"
#include "tables/AWCSVSystem.h"

namespace {

// A decimal number: leading blanks skipped, the longest numeric prefix taken.
std::optional<float> DecimalPrefix(std::string_view text) {
    // from_chars takes neither leading blanks nor a plus sign, so both are skipped by hand: "
    // +3.5abc" gives 3.5.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    if (i < text.size() && text[i] == '+') ++i;
    // Turns away words such as "inf" and "nan", which from_chars would accept.
    if (i >= text.size() || !(text[i] == '-' || text[i] == '.' || (text[i] >= '0' && text[i] <= '9'))) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    (void)end;
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    return static_cast<float>(value);
}

}  // namespace

AWGameDefine* AWGameDefine::m_pInstance = nullptr;

AWGameDefine* AWGameDefine::Instance() {
    if (!m_pInstance) {
        m_pInstance = new AWGameDefine();
        // The running game never plays by itself nor records play history.
        AWAutoPlay::Instance()->Apply_Auto(false);
        AWHistory::Instance()->SetEnable(false);
    }
    return m_pInstance;
}

void AWGameDefine::release() {
    // The next Instance() starts again from the defaults, so values read from the table are lost
    // until ReadSettings() runs again.
    delete m_pInstance;
    m_pInstance = nullptr;
}

void AWGameDefine::setConfig() {
    m_nSaveVersion = 103;
    m_bStageLock = true;
    SetAuto(false);
    AWHistory::Instance()->SetEnable(false);
    m_bExternalStage = false;
    m_bLanguageButton = true;
}

void AWGameDefine::SetAuto(bool on) {
    AWAutoPlay::Instance()->Apply_Auto(on);
    m_bAutoPlay = on;
}

void AWGameDefine::ReadSettings(const AWCSVSystem& csv) {
    const auto read = [&csv](int row, const char* column, float& field, bool whole) {
        const std::string* cell = csv.FindCell(eCSV_DataType::Setting, row, column);
        if (!cell) return;
        // Whole-number fields are cut towards zero, so "5.9" becomes 5.
        if (const std::optional<float> value = DecimalPrefix(*cell))
            field = whole ? std::trunc(*value) : *value;
    };
    const char* const params[] = {"param1", "param2", "param3", "param4", "param5"};

    for (int i = 0; i < 5; ++i)
        read(1, params[i], m_fClearShake[i], false);
    // The three shake values stand in param1, param2 and param5, and are packed into fields 0 to
    // 2.
    const int shakeColumns[] = {0, 1, 4};
    for (int i = 0; i < 3; ++i)
        read(2, params[shakeColumns[i]], m_fEffectShake[i], false);
    for (int i = 0; i < 3; ++i)
        read(3, params[shakeColumns[i]], m_fHammerShake[i], false);
    // Rows 4 to 10 fill m_fDropParam[0] to [6], one value a row.
    for (int i = 0; i < 7; ++i)
        read(4 + i, params[0], m_fDropParam[i], false);
    read(11, params[0], m_fCellParam, false);
    read(13, params[0], m_nBalloonParam[0], true);
    read(14, params[0], m_nBalloonParam[1], true);
    // Row 15 fills balloon values 2 to 4 and row 16 fills 5 to 7.
    for (int i = 0; i < 3; ++i)
        read(15, params[i], m_nBalloonParam[2 + i], false);
    for (int i = 0; i < 3; ++i)
        read(16, params[i], m_nBalloonParam[5 + i], false);
    const auto readText = [&csv](int row, std::string& field) {
        const std::string* cell = csv.FindCell(eCSV_DataType::Setting, row, "param1");
        // A lone "-" counts as no entry, like an empty cell.
        if (cell && !cell->empty() && *cell != "-") field = *cell;
    };
    readText(17, m_strSupportMail);
    readText(18, m_strStorePage);
    readText(19, m_strMoreGamePage);
}
