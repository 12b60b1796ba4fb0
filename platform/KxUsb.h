// The USB bus as a tree (controllers, hubs, devices) and the question
// whether a path lies on a USB drive, both read from sysfs. The functions
// take the sysfs root and the mount table, so tests can hand them a tree of
// their own.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class CKxUsbNodeInfo
{
public:
    enum
    {
        TypeRoot = 0,
        TypeController = 1,
        TypeRootHub = 2,
        TypeHub = 3,
        TypeDevice = 4,
    };
    explicit CKxUsbNodeInfo(int nodeType) : NodeType(nodeType) {}
    virtual ~CKxUsbNodeInfo() = default;
    CKxUsbNodeInfo(const CKxUsbNodeInfo&) = delete;
    CKxUsbNodeInfo& operator=(const CKxUsbNodeInfo&) = delete;

    void DeleteChildren() { Children.clear(); }

    int NodeType;
    // In enumeration order: bus order, then port order.
    std::vector<std::unique_ptr<CKxUsbNodeInfo>> Children;
};

class CKxUsbController : public CKxUsbNodeInfo
{
public:
    CKxUsbController() : CKxUsbNodeInfo(TypeController) {}
    wxString DevicePath; // the controller's device folder
    wxString RootHubName; // "usb<bus>"
};

class CKxUsbHub : public CKxUsbNodeInfo
{
public:
    explicit CKxUsbHub(int type) : CKxUsbNodeInfo(type) {}
    wxString HubName; // its sysfs name ("usb1", "1-1")
    uint8_t PortCount = 0;
};

class CKxUsbDevice : public CKxUsbNodeInfo
{
public:
    CKxUsbDevice() : CKxUsbNodeInfo(TypeDevice) {}
    bool HasOpenPipes() const { return OpenPipes > 0; }
    uint16_t VendorId() const { return static_cast<uint16_t>(DeviceDescriptor[8] | (DeviceDescriptor[9] << 8)); }
    uint16_t ProductId() const { return static_cast<uint16_t>(DeviceDescriptor[10] | (DeviceDescriptor[11] << 8)); }

    uint32_t PortIndex = 0;
    uint8_t DeviceDescriptor[18] = {};
    uint8_t ConfigurationValue = 0;
    uint8_t Speed = 0; // 0 low, 1 full, 2 high or faster
    bool IsHub = false;
    uint16_t Address = 0;
    // Endpoints of the interfaces a driver has bound: not 0 once a driver
    // has configured the device.
    uint32_t OpenPipes = 0;
    uint32_t ConnectionStatus = 1;
};

class CKxUsbHelper
{
public:
    explicit CKxUsbHelper(const wxString& sysRoot = "/sys") : m_sysRoot(sysRoot) {}
    virtual ~CKxUsbHelper() = default;
    CKxUsbHelper(const CKxUsbHelper&) = delete;
    CKxUsbHelper& operator=(const CKxUsbHelper&) = delete;

    // Builds (or rebuilds) the tree from the devices sysfs lists.
    void Enumerate();
    // The first device with these ids, depth first in enumeration order;
    // the tree is built first when there is none. Null when none matches.
    CKxUsbDevice* FindDevice(uint16_t vendorId, uint16_t productId);
    CKxUsbNodeInfo* GetRoot() const { return m_root.get(); }

private:
    wxString m_sysRoot;
    std::unique_ptr<CKxUsbNodeInfo> m_root;
};

// Whether the path lies on a USB mass-storage device: the mount that holds
// it (the longest mount point of the table), its block device, and a USB
// device node above that device. False when any of them cannot be found.
bool IsUsbDrive(const wxString& path, const wxString& sysRoot = "/sys", const wxString& mountsFile = "/proc/mounts");
