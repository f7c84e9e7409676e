#include "SettingsSnapshot.h"

#include "Cfg.h"

namespace {

std::vector<DWORD*> EditedValues()
{
    return {
        &CCfg::AppLog_LogEmerg,
        &CCfg::AppLog_LogAlert,
        &CCfg::AppLog_LogCrit,
        &CCfg::AppLog_LogErr,
        &CCfg::AppLog_LogWarn,
        &CCfg::AppLog_LogNotice,
        &CCfg::AppLog_LogInfo,
        &CCfg::AppLog_LogDebug,
        &CCfg::AppLog_TruncateLog,
        &CCfg::Defrag_DefragmentFiles,
        &CCfg::Defrag_DefragmentFolders,
        &CCfg::Defrag_Policy,
        &CCfg::Defrag_FileGrowth,
        &CCfg::Defrag_ForceFlush_WB_FAT_Cache,
        &CCfg::Defrag_PreciseFreeClusterChainSearches,
        &CCfg::Defrag_ReverseSearches,
        &CCfg::FAT_Cache_Enable,
        &CCfg::FAT_Cache_Is_Dynamic,
        &CCfg::FAT_Cache_Is_Read_On_Demand,
        &CCfg::FAT_Cache_Is_Write_Back,
        &CCfg::FAT_Cache_Init_Size,
        &CCfg::Cluster_Cache_Enable,
        &CCfg::Cluster_Cache_Init_Size,
        &CCfg::PrgCtrl_Is_Gradient,
        &CCfg::PrgCtrl_Show_Status,
        &CCfg::PrgCtrl_Show_Total_Time,
        &CCfg::Btn_Is_Flat,
        &CCfg::Btn_Draw_Flat_Border,
        &CCfg::Btn_Draw_Flat_Focus,
        &CCfg::Btn_Has_Icons,
        &CCfg::FATBmp_Enabled,
        &CCfg::FATBmp_CellSize,
        &CCfg::FATBmp_RefreshTime,
        &CCfg::Enable_Sounds,
        &CCfg::DblClickActivation,
        &CCfg::UseClearType,
        &CCfg::AppUnstl_UseUnload,
        &CCfg::AppUnstl_UseTarnwell,
        &CCfg::AppUnstl_ListAppMgrOnly,
        &CCfg::AppUnstl_ListUninstalled,
        &CCfg::AppUnstl_RemoveAppMgrKeys,
        &CCfg::AppUnstl_RemoveOrphanedRegistrySettings,
        &CCfg::AppUnstl_BatchMode,
        &CCfg::UseSafeMode,
        &CCfg::ShredFilesOnDelete,
    };
}

}  // namespace

CSettingsSnapshot::CSettingsSnapshot()
    : m_strLogFolder(CCfg::AppLog_Folder),
      m_nFragmentationTrigger(CCfg::Defrag_FragmentationTrigger)
{
    for (DWORD* pValue : EditedValues())
        m_arrValues.push_back(*pValue);
}

void CSettingsSnapshot::Restore() const
{
    std::vector<DWORD*> values = EditedValues();
    for (size_t i = 0; i < values.size(); ++i)
        *values[i] = m_arrValues[i];
    CCfg::AppLog_Folder = m_strLogFolder;
    CCfg::Defrag_FragmentationTrigger = m_nFragmentationTrigger;
}
