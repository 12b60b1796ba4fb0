/*
 * Checks the USB code against a made-up sysfs and mount table in a temporary folder, so no
 * hardware is needed. One test asks whether a path lies on a USB drive, which leads from the mount
 * table to a block device and its place in the device tree. The other has the helper build its
 * tree of controllers, hubs and devices from the same folders and searches it by vendor and
 * product. Each test builds a FakeSys of its own, which must outlive the calls that read it.
 */
#include "platform/KxUsb.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {
// A small sysfs: bus 1 with a CP210x bridge on port 1 (driver bound) and a
// hub on port 2 with a second bridge (no driver) on its port 3; bus 2 with a
// USB stick; a SATA disk on the PCI bus.
class FakeSys
{
public:
    // The device folders come first, because the links made afterwards are aimed by searching
    // them.
    FakeSys()
    {
        const std::string pci = "devices/pci0000:00/0000:00:14.0";
        Device(pci + "/usb1", {{"idVendor", "1d6b"}, {"busnum", "1"}, {"maxchild", "2"}, {"bDeviceClass", "09"}});
        Device(pci + "/usb1/1-1", {{"idVendor", "10c4"},
                                   {"idProduct", "ea60"},
                                   {"busnum", "1"},
                                   {"devnum", "3"},
                                   {"speed", "12"},
                                   {"bConfigurationValue", "1"},
                                   {"bDeviceClass", "00"}});
        Device(pci + "/usb1/1-1/1-1:1.0", {{"bNumEndpoints", "02"}});
        // The driver entry below the interface is what sets this bridge apart from the second one,
        // whose interface has endpoints but no driver; the test expects open pipes only here.
        fs::create_directories(Path(pci + "/usb1/1-1/1-1:1.0/driver"));
        Device(pci + "/usb1/1-2", {{"idVendor", "05e3"}, {"busnum", "1"}, {"maxchild", "4"}, {"bDeviceClass", "09"}});
        Device(pci + "/usb1/1-2/1-2.3", {{"idVendor", "10c4"},
                                         {"idProduct", "ea60"},
                                         {"busnum", "1"},
                                         {"devnum", "5"},
                                         {"speed", "480"},
                                         {"bDeviceClass", "00"}});
        Device(pci + "/usb1/1-2/1-2.3/1-2.3:1.0", {{"bNumEndpoints", "02"}});
        Device(pci + "/usb2", {{"idVendor", "1d6b"}, {"busnum", "2"}, {"maxchild", "1"}, {"bDeviceClass", "09"}});
        Device(pci + "/usb2/2-1",
               {{"idVendor", "0781"}, {"idProduct", "5567"}, {"busnum", "2"}, {"devnum", "2"}, {"bDeviceClass", "00"}});
        // The partition's folder lies below the USB device 2-1, while that of the SATA disk lies
        // below ata1. The links in class/block lead from the bare partition name to these places.
        const std::string stick = pci + "/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1";
        const std::string disk = "devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda2";
        fs::create_directories(Path(stick));
        fs::create_directories(Path(disk));
        for (const char* name : {"usb1", "1-1", "1-1:1.0", "1-2", "1-2.3", "1-2.3:1.0", "usb2", "2-1"})
        {
            std::string target;
            // Finds the folder by its last path part, which works because each of these names
            // occurs once in the tree. A name without a folder would leave the target empty.
            for (const auto& entry : fs::recursive_directory_iterator(Path("devices")))
                if (entry.path().filename() == name)
                    target = entry.path();
            Link("bus/usb/devices/" + std::string(name), target);
        }
        Link("class/block/sdb1", Path(stick));
        Link("class/block/sda2", Path(disk));
        // The mount table writes a space in a path as the octal escape \040, so the reader has to
        // decode it before comparing paths.
        std::ofstream(dir.File("mounts")) << "/dev/sda2 / ext4 rw 0 0\n/dev/sdb1 /media/my\\040stick vfat rw 0 0\n"
                                             "tmpfs /tmp tmpfs rw 0 0\n";
    }
    wxString Root() const { return wxString::FromUTF8(dir.Path()); }
    wxString Mounts() const { return wxString::FromUTF8(dir.File("mounts")); }

private:
    std::string Path(const std::string& relative) const { return dir.File(relative); }
    // Each attribute becomes a small file with a closing newline, as sysfs has it, so readers must
    // cope with that newline.
    void Device(const std::string& folder, const std::map<std::string, std::string>& attributes)
    {
        fs::create_directories(Path(folder));
        for (const auto& [name, value] : attributes)
            std::ofstream(Path(folder + "/" + name)) << value << "\n";
    }
    void Link(const std::string& at, const std::string& target)
    {
        // The link's parent folders must exist before the link can be made.
        fs::create_directories(fs::path(Path(at)).parent_path());
        fs::create_directory_symlink(target, Path(at));
    }
    TempDir dir;
};
} // namespace

TEST(Usb, DrivesByTheMountThatHoldsThePath)
{
    FakeSys sys;
    // A mount point matches only at the end of a path part: "/media/my stickers" begins with the
    // same letters as "/media/my stick" but belongs to the root mount.
    const struct
    {
        const char* path;
        bool usb;
    } cases[] = {
        {"/media/my stick/Logbook.mdb", true}, {"/media/my stick", true},
        {"/media/my stickers/x", false}, // the root file system on the SATA disk
        {"/home/pilot/Logbook.mdb", false},    {"/tmp/x", false}, // no block device
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUsbDrive(wxString::FromUTF8(c.path), sys.Root(), sys.Mounts()), c.usb) << c.path;
    // Without a readable mount table the answer is no.
    EXPECT_FALSE(IsUsbDrive("/media/my stick", sys.Root(), sys.Root() + "/no-mounts"));
}

TEST(Usb, TreeInBusAndPortOrderAndTheFirstMatchingDevice)
{
    FakeSys sys;
    CKxUsbHelper helper(sys.Root());
    // Both bridges carry these ids; bus and port order decides, so the one on port 1 with address
    // 3 wins over address 5 behind the hub.
    CKxUsbDevice* first = helper.FindDevice(0x10c4, 0xea60); // builds the tree
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Address, 3);
    EXPECT_EQ(first->PortIndex, 1u);
    // The speed is a class, not the rate: 12 in sysfs gives 1, and 480 gives 2 for the second
    // bridge.
    EXPECT_EQ(first->Speed, 1);
    EXPECT_EQ(first->ConfigurationValue, 1);
    EXPECT_TRUE(first->HasOpenPipes());
    EXPECT_EQ(helper.FindDevice(0x0781, 0x5567)->Address, 2);
    EXPECT_EQ(helper.FindDevice(0x1234, 0x5678), nullptr);

    CKxUsbNodeInfo* root = helper.GetRoot();
    ASSERT_EQ(root->Children.size(), 2u);
    // The casts are unchecked and rely on the order of the tree: controllers by bus, and below the
    // root hub the bridge of port 1 before the hub of port 2.
    auto* controller = static_cast<CKxUsbController*>(root->Children[0].get());
    EXPECT_EQ(controller->RootHubName, "usb1");
    auto* hub = static_cast<CKxUsbHub*>(controller->Children.at(0).get());
    EXPECT_EQ(hub->NodeType, CKxUsbNodeInfo::TypeRootHub);
    // Taken from maxchild, the number of ports, not from the children found.
    EXPECT_EQ(hub->PortCount, 2);
    ASSERT_EQ(hub->Children.size(), 2u);
    auto* external = static_cast<CKxUsbHub*>(hub->Children[1].get());
    EXPECT_EQ(external->NodeType, CKxUsbNodeInfo::TypeHub);
    ASSERT_EQ(external->Children.size(), 1u);
    auto* behindHub = static_cast<CKxUsbDevice*>(external->Children[0].get());
    EXPECT_EQ(behindHub->ProductId(), 0xea60);
    EXPECT_EQ(behindHub->Speed, 2);
    EXPECT_FALSE(behindHub->HasOpenPipes()); // no driver yet

    helper.Enumerate(); // again: the same tree, not a doubled one
    EXPECT_EQ(helper.GetRoot()->Children.size(), 2u);
}
