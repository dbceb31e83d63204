/*
 * Supplies the vignette's fragment source and builds its program on first request, sharing it
 * afterwards through the program cache.
 */
#include "ui/AWVignetteShader.h"

#include "eng/render/GLProgram.h"
#include "eng/render/GLProgramCache.h"
#include "eng/render/Shaders.h"

// At radius -4 the centre still gets smoothstep(-4, 0.8, 0), about 0.93, so full black needs the
// separate branch for exactly -10.
const char* const kVignetteFragmentShader = R"(
precision mediump float;
varying lowp vec4 v_color;
uniform vec2 resolution;
uniform float radius;
void main() {
    vec2 p = gl_FragCoord.xy / resolution - vec2(0.5, 0.5);
    float len = length(p);
    float alpha;
    if (radius == -10.0) {
        alpha = 1.0;
    } else if (len < radius) {
        // Also keeps smoothstep's edges in order once radius reaches 0.8.
        alpha = 0.0;
    } else {
        alpha = smoothstep(radius, 0.8, len);
    }
    float a = v_color.a * alpha;
    gl_FragColor = vec4(v_color.rgb * a, a);
}
)";

eng::GLProgram* AWVignetteProgram() {
    static constexpr const char* kKey = "AWVignette";
    eng::GLProgramCache& cache = eng::GLProgramCache::instance();
    if (eng::GLProgram* program = cache.getGLProgram(kKey)) return program;
    eng::GLProgram* program =
        eng::GLProgram::createWithSources(eng::shaders::kPositionColorVert, kVignetteFragmentShader);
    // A failed build is not stored, so the next call tries again.
    if (program) cache.addGLProgram(program, kKey);
    return program;
}
