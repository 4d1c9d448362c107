// The debug view leaves the GL state as it found it (depth test, program); the
// key frame of the physics debug view shows what it draws.

#include "world_fixture.h"

#include "support/gl_context.h"

#include "physicsengine/debug_view.h"

using namespace testworld;

namespace {

class DebugViewTest : public testsupport::GlTest {};

} // namespace

TEST_F(DebugViewTest, RestoresTheStateItFound)
{
    frosk::physicsengine::Physics physics;
    physics.throwCake({0, 4, 0}, {0, 0, 0}, 1);
    glEnable(GL_DEPTH_TEST);
    frosk::physicsengine::DebugView view;
    view.draw(physics, glm::mat4(1.0f));
    EXPECT_EQ(testsupport::glErrors(), "");
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
}
