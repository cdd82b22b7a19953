// GStreamer is started once for all the element's tests, with the plug-in
// loaded from the build, and shut down afterwards so that what it holds is
// given back before the leak check runs.
#include <gst/gst.h>
#include <gtest/gtest.h>

namespace {

class GstEnvironment : public testing::Environment {
public:
    void SetUp() override {
        gst_init(nullptr, nullptr);
        GError* error = nullptr;
        GstPlugin* plugin = gst_plugin_load_file(MORVINTA_GST_PLUGIN_FILE, &error);
        ASSERT_NE(plugin, nullptr) << "cannot load " << MORVINTA_GST_PLUGIN_FILE << ": "
                                   << (error != nullptr ? error->message : "no reason given");
        gst_object_unref(plugin);
    }
    void TearDown() override { gst_deinit(); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new GstEnvironment);
    return RUN_ALL_TESTS();
}
