#pragma once

// The board geometry every board, piece and effect shares.
class AWMatchDefine {
public:
    static constexpr float kDesignCellSize = 70.0f;

    static AWMatchDefine* Instance();
    static void release();

    int m_nColumn = 9;
    int m_nRow = 9;
    int m_nColorCount = 6;
    // In points over the engine's content scale, read when the instance is made.
    float m_fCellWidth = kDesignCellSize;
    float m_fCellHeight = kDesignCellSize;
    float m_fDesignCellSize = kDesignCellSize;

private:
    AWMatchDefine();
    static AWMatchDefine* m_pInstance;
};
