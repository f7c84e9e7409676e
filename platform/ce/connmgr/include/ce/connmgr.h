// The device's Connection Manager: whether a path to the internet exists,
// asynchronous connection requests with a waitable handle, the HTTP proxy of
// a path, and the network adapter list. What the device has is set by the
// profile's [connmgr] section: no path (the default), a direct connection, a
// connection through a proxy, or a connection that fails; and whether the
// device sits in its desktop cradle.
#pragma once

#include <windows.h>

#include <iphlpapi.h>

#define CONNMGR_PARAM_GUIDDESTNET 0x1
#define CONNMGR_PARAM_MAXCONNLATENCY 0x8
#define CONNMGR_FLAG_PROXY_HTTP 0x1
#define CONNMGR_PRIORITY_USERINTERACTIVE 0x08000

#define CONNMGR_STATUS_UNKNOWN 0x00
#define CONNMGR_STATUS_CONNECTED 0x10
#define CONNMGR_STATUS_DISCONNECTED 0x20
#define CONNMGR_STATUS_CONNECTIONFAILED 0x21
#define CONNMGR_STATUS_CONNECTIONCANCELED 0x22
#define CONNMGR_STATUS_CONNECTIONDISABLED 0x23
#define CONNMGR_STATUS_NOPATHTODESTINATION 0x24
#define CONNMGR_STATUS_WAITINGFORPATH 0x40
#define CONNMGR_STATUS_WAITINGCONNECTION 0x41

// The address of the device on the desktop link while it is docked.
#define CONNMGR_DOCKED_ADDRESS "192.168.55.101"

// Our layout of the connection request (the device's, with this platform's pointer sizes).
struct CONNMGR_CONNECTIONINFO {
    DWORD cbSize;
    DWORD dwParams;
    DWORD dwFlags;
    DWORD dwPriority;
    BOOL bExclusive;
    BOOL bDisabled;  // evaluate the path only; nothing is dialled
    GUID guidDestNet;
    HWND hWnd;
    UINT uMsg;
    LPARAM lParam;
    ULONG ulMaxCost;
    ULONG ulMinRcvBw;
    ULONG ulMaxConnLatency;
};

// The proxy extension's record, asked for with ConnMgrProviderMessage.
struct PROXY_CONFIG {
    DWORD dwType;  // CONNMGR_FLAG_PROXY_HTTP
    BOOL dwEnable;
    WCHAR szProxyServer[256];
    WCHAR szUsername[32];
    WCHAR szPassword[32];
    WCHAR szProxyOverride[64];
    WCHAR szExtraInfo[256];
};

extern "C" {
extern const GUID IID_DestNetInternet;
extern const GUID IID_ConnPrv_IProxyExtension;

HRESULT WINAPI ConnMgrMapURL(LPCWSTR url, GUID* destination, DWORD* index);
// The handle is signalled once the request's status is known.
HRESULT WINAPI ConnMgrEstablishConnection(CONNMGR_CONNECTIONINFO* info, HANDLE* connection);
HRESULT WINAPI ConnMgrConnectionStatus(HANDLE connection, DWORD* status);
HRESULT WINAPI ConnMgrReleaseConnection(HANDLE connection, LONG cache);
// The proxy of a connection that has one (provider IID_ConnPrv_IProxyExtension, a PROXY_CONFIG).
HRESULT WINAPI ConnMgrProviderMessage(HANDLE connection, const GUID* provider, DWORD* index, DWORD msg1, DWORD msg2,
                                      PBYTE params, ULONG size);
// The adapter list: in the cradle one adapter holding CONNMGR_DOCKED_ADDRESS, else none.
DWORD WINAPI ce_GetAdaptersInfo(PIP_ADAPTER_INFO adapters, PULONG size);
}

#ifndef CE_CONNMGR_NO_REDIRECT
#define GetAdaptersInfo ce_GetAdaptersInfo
#endif
