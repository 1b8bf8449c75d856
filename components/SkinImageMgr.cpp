#include "SkinImageMgr.h"

CSkinImageMgr* CSkinImageMgr::GetInstance()
{
    // Deliberately never deleted: handles given out stay valid to the end.
    static CSkinImageMgr* instance = new CSkinImageMgr;
    return instance;
}

HBITMAP CSkinImageMgr::GetItemHandle(CString path)
{
    auto found = m_mapImages.find(path);
    if (found != m_mapImages.end())
        return found->second;
    HBITMAP image = m_wts.LoadImageFile((m_wts.GetWorkPath(0) + path).c_str());
    // A failure is not remembered: a file that appears later still loads.
    if (image)
        m_mapImages.emplace(std::move(path), image);
    return image;
}
