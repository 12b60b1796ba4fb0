/*
 * Reads the USB devices from sysfs into a tree and searches it by vendor and product id. The tree
 * runs from the root over controllers and their root hubs down to hubs and devices, each parent
 * owning its children. A second, independent part tells whether a path lies on a USB drive: it
 * finds the path's mount in the mount table, then climbs the sysfs folders of the mounted block
 * device until one is a USB device.
 */
#include "platform/KxUsb.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {
std::string Narrow(const wxString& s) { return std::string(s.utf8_str()); }

// The first line of a sysfs attribute, without its line end.
std::string ReadAttribute(const wxString& path)
{
    std::ifstream in(Narrow(path));
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// The fallback covers an attribute that is missing, empty or does not begin with a number; text
// after the number is ignored.
long ReadNumber(const wxString& path, int base, long fallback = 0)
{
    const std::string text = ReadAttribute(path);
    if (text.empty())
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, base);
    return end == text.c_str() ? fallback : value;
}

// The real path of a sysfs entry (its symbolic links followed).
wxString Resolve(const wxString& path)
{
    char buffer[PATH_MAX];
    if (!::realpath(path.utf8_str(), buffer))
        return wxString();
    return wxString::FromUTF8(buffer);
}

// Interface folders, such as "1-2:1.0", lie below a device but do not have these two attributes,
// so they do not count as devices.
bool IsUsbDeviceFolder(const wxString& folder)
{
    return wxFileExists(folder + "/idVendor") && wxFileExists(folder + "/busnum");
}

// Endpoints of the interfaces of the device that a driver has bound.
uint32_t OpenPipesOf(const wxString& devices, const wxString& name)
{
    uint32_t pipes = 0;
    wxDir dir(devices);
    wxString entry;
    for (bool more = dir.IsOpened() && dir.GetFirst(&entry); more; more = dir.GetNext(&entry))
    {
        // Interfaces of "1-2" are named like "1-2:1.0". The colon keeps out the other devices
        // "1-2.3" and "1-20".
        if (!entry.StartsWith(name + ":"))
            continue;
        const wxString folder = devices + "/" + entry;
        if (!wxFileName::Exists(folder + "/driver", wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_DIR))
            continue;
        // sysfs writes this count in hexadecimal. Endpoint 0, which each device has, is not part
        // of it.
        pipes += static_cast<uint32_t>(ReadNumber(folder + "/bNumEndpoints", 16));
    }
    return pipes;
}

// Builds each port's sysfs name from its parent's: on bus 1, port 2 of the root hub is "1-2", and
// port 3 of a hub plugged in there is "1-2.3". Hence the separator is "-" at the first level and
// "." in the recursion. A port without a folder has nothing plugged in and gets no node.
void AddPorts(CKxUsbHub& hub, const wxString& devices, const wxString& prefix, const wxString& separator)
{
    for (int port = 1; port <= hub.PortCount; ++port)
    {
        const wxString name = prefix + separator + wxString::Format("%d", port);
        const wxString folder = devices + "/" + name;
        if (!wxDirExists(folder))
            continue;
        // 09 is the USB class code of hubs. A hub becomes a node with ports of its own and carries
        // no descriptor, so the search by ids passes over it.
        if (ReadAttribute(folder + "/bDeviceClass") == "09")
        {
            auto child = std::make_unique<CKxUsbHub>(CKxUsbNodeInfo::TypeHub);
            child->HubName = name;
            child->PortCount = static_cast<uint8_t>(ReadNumber(folder + "/maxchild", 10));
            AddPorts(*child, devices, name, ".");
            hub.Children.push_back(std::move(child));
            continue;
        }
        auto device = std::make_unique<CKxUsbDevice>();
        device->PortIndex = static_cast<uint32_t>(port);
        std::ifstream descriptors(Narrow(folder + "/descriptors"), std::ios::binary);
        descriptors.read(reinterpret_cast<char*>(device->DeviceDescriptor), sizeof device->DeviceDescriptor);
        if (descriptors.gcount() < static_cast<std::streamsize>(sizeof device->DeviceDescriptor))
        {
            std::fill(std::begin(device->DeviceDescriptor), std::end(device->DeviceDescriptor), 0);
            // The cleared descriptor still gets a valid head: 18 is the standard length of a
            // device descriptor and 1 its type.
            device->DeviceDescriptor[0] = 18;
            device->DeviceDescriptor[1] = 1;
        }
        // The ids as sysfs tells them win over a short descriptor file.
        const long vendor = ReadNumber(folder + "/idVendor", 16, -1);
        const long product = ReadNumber(folder + "/idProduct", 16, -1);
        if (vendor >= 0)
        {
            // USB descriptors store 16-bit values low byte first: vendor 0x1234 is written as
            // 0x34, 0x12.
            device->DeviceDescriptor[8] = static_cast<uint8_t>(vendor & 0xFF);
            device->DeviceDescriptor[9] = static_cast<uint8_t>(vendor >> 8);
        }
        if (product >= 0)
        {
            device->DeviceDescriptor[10] = static_cast<uint8_t>(product & 0xFF);
            device->DeviceDescriptor[11] = static_cast<uint8_t>(product >> 8);
        }
        device->ConfigurationValue = static_cast<uint8_t>(ReadNumber(folder + "/bConfigurationValue", 10));
        const double speed = std::atof(ReadAttribute(folder + "/speed").c_str());
        // sysfs gives the speed in Mbit/s: 1.5 becomes 0, 12 becomes 1, 480 and above become 2. A
        // missing value reads as 0 and so counts as the slowest.
        device->Speed = speed < 2 ? 0 : speed < 100 ? 1 : 2;
        device->Address = static_cast<uint16_t>(ReadNumber(folder + "/devnum", 10));
        device->OpenPipes = OpenPipesOf(devices, name);
        hub.Children.push_back(std::move(device));
    }
}

// Searches depth first in port order; of several devices with the same ids the first one met is
// returned.
CKxUsbDevice* Find(CKxUsbNodeInfo* node, uint16_t vendorId, uint16_t productId)
{
    if (node->NodeType == CKxUsbNodeInfo::TypeDevice)
    {
        auto* device = static_cast<CKxUsbDevice*>(node);
        if (device->VendorId() == vendorId && device->ProductId() == productId)
            return device;
    }
    for (const auto& child : node->Children)
        if (CKxUsbDevice* found = Find(child.get(), vendorId, productId))
            return found;
    return nullptr;
}

// A mount point of the table with its escapes ("\040" for a blank) decoded.
std::string DecodeMountField(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i)
    {
        // Only a backslash with three digits after it is an escape; "040" read as octal is 32, the
        // blank. Other backslashes are copied as they are.
        if (field[i] == '\\' && i + 3 < field.size() && std::isdigit(static_cast<unsigned char>(field[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(field[i + 2])) &&
            std::isdigit(static_cast<unsigned char>(field[i + 3])))
        {
            out += static_cast<char>(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8));
            i += 3;
        }
        else
            out += field[i];
    }
    return out;
}

bool Holds(const std::string& mountPoint, const std::string& path)
{
    // The root needs its own case, as the test below expects a slash right after the mount point.
    if (mountPoint == "/")
        return true;
    // The slash check keeps "/media/usb" from claiming "/media/usb2/a", which merely begins with
    // the same letters.
    return path == mountPoint ||
           (path.size() > mountPoint.size() && path.compare(0, mountPoint.size(), mountPoint) == 0 &&
            path[mountPoint.size()] == '/');
}
} // namespace

void CKxUsbHelper::Enumerate()
{
    // The root node stays and only its children are replaced, so device pointers from an earlier
    // search must not be used after this call.
    if (m_root)
        m_root->DeleteChildren();
    else
        m_root = std::make_unique<CKxUsbNodeInfo>(CKxUsbNodeInfo::TypeRoot);
    const wxString devices = m_sysRoot + "/bus/usb/devices";
    std::vector<long> buses;
    wxDir dir(devices);
    wxString entry;
    for (bool more = dir.IsOpened() && dir.GetFirst(&entry); more; more = dir.GetNext(&entry))
    {
        long bus = 0;
        if (entry.StartsWith("usb") && entry.Mid(3).ToLong(&bus))
            buses.push_back(bus);
    }
    // Folder entries come in no fixed order. Sorting the numbers, not the names, puts usb2 before
    // usb10.
    std::sort(buses.begin(), buses.end());
    for (long bus : buses)
    {
        const wxString name = wxString::Format("usb%ld", bus);
        auto controller = std::make_unique<CKxUsbController>();
        controller->RootHubName = name;
        const wxString hubFolder = Resolve(devices + "/" + name);
        // The resolved folder of a root hub lies directly in that of its host controller, so the
        // parent is the controller's path.
        controller->DevicePath = hubFolder.empty() ? wxString() : hubFolder.BeforeLast('/');
        auto hub = std::make_unique<CKxUsbHub>(CKxUsbNodeInfo::TypeRootHub);
        hub->HubName = name;
        hub->PortCount = static_cast<uint8_t>(ReadNumber(devices + "/" + name + "/maxchild", 10));
        // Ports of "usb1" are named "1-1", "1-2" and so on, so the prefix is the bare bus number
        // and not the hub's name.
        AddPorts(*hub, devices, wxString::Format("%ld", bus), "-");
        controller->Children.push_back(std::move(hub));
        m_root->Children.push_back(std::move(controller));
    }
}

CKxUsbDevice* CKxUsbHelper::FindDevice(uint16_t vendorId, uint16_t productId)
{
    // The tree is read once and then reused; devices plugged in later appear only after another
    // Enumerate. The returned pointer still belongs to the tree.
    if (!m_root)
        Enumerate();
    return Find(m_root.get(), vendorId, productId);
}

bool IsUsbDrive(const wxString& path, const wxString& sysRoot, const wxString& mountsFile)
{
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    std::string target = Narrow(name.GetFullPath());
    // Mount points carry no trailing slash, so one left here would make a path that is itself a
    // mount point look like something below it.
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();

    std::ifstream mounts(Narrow(mountsFile));
    std::string line, device, best;
    while (std::getline(mounts, line))
    {
        std::istringstream fields(line);
        std::string source, point;
        if (!(fields >> source >> point))
            continue;
        point = DecodeMountField(point);
        // The longest mount point holding the path wins, so "/media/usb" beats "/". With equal
        // ones the later line wins, because a later mount covers the earlier.
        if (Holds(point, target) && point.size() >= best.size())
        {
            best = point;
            device = DecodeMountField(source);
        }
    }
    // Sources such as "tmpfs" or a network share have no device node and are not USB drives;
    // neither is a path for which no mount was found.
    if (device.rfind("/dev/", 0) != 0)
        return false;
    // A link in /dev (by-uuid, mapper) names the device node it stands for.
    if (sysRoot == "/sys")
    {
        // This lookup uses the running system's /dev, so it is made only with the real /sys; for
        // another root the name stays as the mount table gives it.
        const wxString real = Resolve(wxString::FromUTF8(device));
        if (!real.empty())
            device = Narrow(real);
    }
    const wxString block = wxString::FromUTF8(device.substr(device.rfind('/') + 1));
    wxString folder = Resolve(sysRoot + "/class/block/" + block);
    const wxString root = Resolve(sysRoot);
    // For "/dev/sdb1" the climb starts at the partition's folder and passes the disk and the
    // interface before it reaches the USB device. It ends without a match at the sysfs root, or at
    // once if the block device is unknown there.
    while (!folder.empty() && folder != root && folder.Contains("/"))
    {
        if (IsUsbDeviceFolder(folder))
            return true;
        folder = folder.BeforeLast('/');
    }
    return false;
}
