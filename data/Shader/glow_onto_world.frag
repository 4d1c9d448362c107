#version 330 core

// The blurred glow, to be added onto the world already in the window by the
// blending the frame sets: with the factors (1 - destination, 1) it is the
// same screen blend as the composite's, base + glow * (1 - base).
in vec2 texCoord;

uniform sampler2D fboTexture;

out vec4 fragColor;

// As in the composite: a glowing target keeps its rings under its halo.
const float glowStrength = 0.9;

void main()
{
    fragColor = vec4(texture(fboTexture, texCoord).rgb * glowStrength, 1.0);
}
