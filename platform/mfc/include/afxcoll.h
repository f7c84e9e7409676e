// Growable arrays and the hash map.
#pragma once

#include "afxstr.h"

#include <utility>
#include <vector>

// Array of TYPE handed in as ARG_TYPE. Indexes out of range throw
// CInvalidArgException instead of touching memory they do not own.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() {}

    INT_PTR GetSize() const { return (INT_PTR)m_data.size(); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // Grows with default elements or cuts; nGrowBy only tunes allocation.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1)
    {
        if (nNewSize < 0)
            AfxThrowInvalidArgException();
        if (nGrowBy > 0)
            m_nGrowBy = nGrowBy;
        m_data.resize((size_t)nNewSize);
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(INT_PTR nIndex) const { return m_data[Check(nIndex)]; }
    TYPE& GetAt(INT_PTR nIndex) { return m_data[Check(nIndex)]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data[Check(nIndex)] = newElement; }
    const TYPE& ElementAt(INT_PTR nIndex) const { return m_data[Check(nIndex)]; }
    TYPE& ElementAt(INT_PTR nIndex) { return m_data[Check(nIndex)]; }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
    const TYPE* GetData() const { return m_data.empty() ? NULL : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? NULL : m_data.data(); }

    // Sets the element, growing the array first when the index is past its end.
    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0)
            AfxThrowInvalidArgException();
        if (nIndex >= GetSize()) {
            TYPE copy(newElement);  // newElement may live in this array
            m_data.resize((size_t)nIndex + 1);
            m_data[(size_t)nIndex] = std::move(copy);
        } else {
            m_data[(size_t)nIndex] = newElement;
        }
    }
    // Index of the new element.
    INT_PTR Add(ARG_TYPE newElement)
    {
        TYPE copy(newElement);
        Reserve();
        m_data.push_back(std::move(copy));
        return GetSize() - 1;
    }
    // Index of the first appended element.
    INT_PTR Append(const CArray& src)
    {
        INT_PTR nOld = GetSize();
        std::vector<TYPE> copy(src.m_data);  // src may be *this
        m_data.insert(m_data.end(), copy.begin(), copy.end());
        return nOld;
    }
    void Copy(const CArray& src)
    {
        if (&src != this)
            m_data = src.m_data;
    }
    // Inserts nCount copies at nIndex; an index past the end grows the array.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount < 0)
            AfxThrowInvalidArgException();
        TYPE copy(newElement);
        if (nIndex > GetSize())
            m_data.resize((size_t)nIndex);
        m_data.insert(m_data.begin() + nIndex, (size_t)nCount, copy);
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
    {
        if (!pNewArray || nStartIndex < 0)
            AfxThrowInvalidArgException();
        std::vector<TYPE> copy(pNewArray->m_data);
        if (nStartIndex > GetSize())
            m_data.resize((size_t)nStartIndex);
        m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount < 0 || nIndex + nCount > GetSize())
            AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

protected:
    size_t Check(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= GetSize())
            AfxThrowInvalidArgException();
        return (size_t)nIndex;
    }
    void Reserve()
    {
        if (m_nGrowBy > 0 && m_data.size() == m_data.capacity())
            m_data.reserve(m_data.size() + (size_t)m_nGrowBy);
    }

    std::vector<TYPE> m_data;
    INT_PTR m_nGrowBy = -1;
};

class CStringArray : public CArray<CString, LPCWSTR> {
public:
    INT_PTR Add(LPCWSTR newElement) { return CArray::Add(newElement); }
    INT_PTR Add(const CString& newElement)
    {
        CString copy(newElement);
        m_data.push_back(std::move(copy));
        return GetSize() - 1;
    }
};

class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};

// Hash of a map key, before it is reduced to a bucket.
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key)
{
    return (UINT)(((DWORD_PTR)key) >> 4);
}
inline UINT AFXAPI HashKey(LPCWSTR key)
{
    UINT nHash = 0;
    while (key && *key)
        nHash = (nHash << 5) + nHash + *key++;
    return nHash;
}
inline UINT AFXAPI HashKey(const CString& key) { return HashKey((LPCWSTR)key); }
inline UINT AFXAPI HashKey(LPCSTR key)
{
    UINT nHash = 0;
    while (key && *key)
        nHash = (nHash << 5) + nHash + (BYTE)*key++;
    return nHash;
}

template <class TYPE, class ARG_TYPE>
inline BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}

// Hash map with chained buckets (17 unless InitHashTable says otherwise).
// A walk visits the buckets in order and each bucket newest entry first.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    struct CAssoc {
        CAssoc* pNext;
        UINT nHashValue;
        KEY key;
        VALUE value;
    };

    explicit CMap(INT_PTR nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
    ~CMap() { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }

    // Sets the bucket count; only while the map is empty.
    void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE)
    {
        if (m_nCount != 0 || nHashSize == 0)
            return;
        m_buckets.clear();
        m_nHashTableSize = nHashSize;
        if (bAllocNow)
            m_buckets.assign(nHashSize, nullptr);
    }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        UINT nHash;
        CAssoc* p = Find(key, nHash);
        if (!p)
            return FALSE;
        rValue = p->value;
        return TRUE;
    }
    const CAssoc* PLookup(ARG_KEY key) const
    {
        UINT nHash;
        return Find(key, nHash);
    }
    // The value for key, created empty when the key is new.
    VALUE& operator[](ARG_KEY key)
    {
        UINT nHash;
        CAssoc* p = Find(key, nHash);
        if (p)
            return p->value;
        if (m_buckets.empty())
            m_buckets.assign(m_nHashTableSize, nullptr);
        p = new CAssoc{m_buckets[nHash], nHash, KEY(key), VALUE()};
        m_buckets[nHash] = p;
        ++m_nCount;
        return p->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_buckets.empty())
            return FALSE;
        UINT nHash = HashKey(key) % m_nHashTableSize;
        for (CAssoc** pp = &m_buckets[nHash]; *pp; pp = &(*pp)->pNext) {
            if (CompareElements(&(*pp)->key, &key)) {
                CAssoc* p = *pp;
                *pp = p->pNext;
                delete p;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        for (CAssoc*& head : m_buckets) {
            while (head) {
                CAssoc* p = head;
                head = p->pNext;
                delete p;
            }
        }
        m_buckets.clear();
        m_nCount = 0;
    }

    POSITION GetStartPosition() const { return m_nCount == 0 ? NULL : BEFORE_START_POSITION; }
    // Hands out the entry at rNextPosition and moves it on (NULL after the last).
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        CAssoc* p = (CAssoc*)rNextPosition;
        if (p == NULL)
            AfxThrowInvalidArgException();
        if (rNextPosition == BEFORE_START_POSITION)
            p = NextFrom(0);
        if (p == NULL)
            AfxThrowInvalidArgException();
        rKey = p->key;
        rValue = p->value;
        CAssoc* pNext = p->pNext ? p->pNext : NextFrom(p->nHashValue + 1);
        rNextPosition = (POSITION)pNext;
    }

private:
    CAssoc* Find(ARG_KEY key, UINT& nHash) const
    {
        nHash = HashKey(key) % m_nHashTableSize;
        if (m_buckets.empty())
            return nullptr;
        for (CAssoc* p = m_buckets[nHash]; p; p = p->pNext)
            if (CompareElements(&p->key, &key))
                return p;
        return nullptr;
    }
    CAssoc* NextFrom(UINT nBucket) const
    {
        for (UINT i = nBucket; i < m_buckets.size(); ++i)
            if (m_buckets[i])
                return m_buckets[i];
        return nullptr;
    }

    std::vector<CAssoc*> m_buckets;
    UINT m_nHashTableSize = 17;
    INT_PTR m_nCount = 0;
    INT_PTR m_nBlockSize;
};

class CMapStringToString : public CMap<CString, LPCWSTR, CString, LPCWSTR> {};
class CMapStringToPtr : public CMap<CString, LPCWSTR, void*, void*> {};
class CMapStringToOb : public CMap<CString, LPCWSTR, CObject*, CObject*> {};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {};
class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {};
