#include "services/AWResPlist.h"

// The settings of each definition that are not an integer zero, as "key value"
// pairs. "-" leaves a key out; "int:" writes a fraction inside an integer
// element, as the designer's files had it; a colour takes "red,green,blue,alpha".
const AWResPlist::Definition AWResPlist::kDefinitions[AWResPlist::kDefinitionCount] = {
    {"flash.plist",
     "textureFileName flash textureUuid 6513270e-269e-4d37-b2a7-4de452e6b438 "
     "emitterType 0 duration 0.6 maxParticles 5 emissionRate 100 particleLifespan 0.48 "
     "angle 360 angleVariance -360 speed 150 speedVariance 60 "
     "startParticleSize 60 finishParticleSize 60 blendFuncSource 770 blendFuncDestination 1 "
     "startColor 1,1,1,1 startColorVariance 1,1,1,1 "
     "finishColor 1,1,1,0.45098039215686275 finishColorVariance 1,1,1,1 "
     "sourcePositionVariancex 1 sourcePositionVariancey 1 "
     "rotationStart -37 rotationStartVariance 57 rotationEnd 60 "
     "maxRadius 13.2 maxRadiusVariance 5 minRadius 6.6"},
    {"timebomb.plist",
     "textureUuid d23f0824-128b-4f33-8c5c-7fd0a6a3a450 configName timebomb "
     "emitterType 0 duration 0.06 maxParticles 1301 emissionRate 3000 "
     "particleLifespan 0.6 particleLifespanVariance 0.5 angle 37 angleVariance 178 speed 328 speedVariance "
     "15 "
     "startParticleSize 50 startParticleSizeVariance 10 finishParticleSize -1 "
     "blendFuncSource 770 blendFuncDestination 1 "
     "startColor 1,1,1,0.8862745098039215 finishColor 1,1,1,1 "
     "tangentialAcceleration -800"},
    {"switch.plist",
     "textureUuid 9531985d-5d9d-49f8-9818-e811892f902b "
     "emitterType 0 duration 1 maxParticles 5 emissionRate 5 particleLifespan 0.5 "
     "angle 46.83967971801758 angleVariance 359.9999694824219 "
     "startParticleSize 49 startParticleSizeVariance 14 "
     "blendFuncSource 770 blendFuncDestination 1 "
     "startColor 1,1,1,1 finishColor 1,1,1,1 "
     "sourcePositionVariancex 35 sourcePositionVariancey 35"},
    {"star_result.plist",
     "configName reward_star "
     "emitterType 0 duration 0.55 maxParticles 50 emissionRate - particleLifespan 0.6 "
     "angle 0.0 angleVariance 360 speed 160 speedVariance 50.0 gravityx 0.0 gravityy 0.0 "
     "startParticleSize 10 startParticleSizeVariance 25.2 finishParticleSize 13.18 "
     "blendFuncSource 770 blendFuncDestination 771 "
     "startColor 0.99,0.99,1,1 startColorVariance 0.0,0.0,0.0,1 "
     "finishColor 1,1,1,1 finishColorVariance 0.0,1,0.0,0.5 "
     "rotationStart 210.6 rotationStartVariance 126. maxRadius 100"},
    {"smoke.plist",
     "textureUuid 36f675cc-81e7-4ef5-a8e2-5d940ed90475 "
     "emitterType 1 duration 1 maxParticles 30 emissionRate 6000 particleLifespan 1 "
     "angle 0 angleVariance 360 speed 80 "
     "startParticleSize 200 finishParticleSize 200 blendFuncSource 770 blendFuncDestination 1 "
     "startColor 1,1,1,1 startColorVariance 0,0,0,1 finishColor 1,1,1,0 "
     "sourcePositionx 373.7277526855469 sourcePositiony 478.40472412109375 "
     "maxRadius 100 minRadius 200"},
    {"shine_rainbow.plist",
     "textureUuid 6b0d549b-6f03-475a-9600-a35a099950d8 "
     "emitterType 0 duration -1 maxParticles 10 emissionRate 1000 "
     "particleLifespan 0.6 particleLifespanVariance 1.2 angle 360 angleVariance -360 speed 30 "
     "startParticleSize 12 finishParticleSize 12 blendFuncSource 770 blendFuncDestination 1 "
     "startColor 1,1,0,1 startColorVariance 1,1,1,1 finishColor 1,1,0,1 finishColorVariance 1,1,1,1 "
     "sourcePositionx 568.4810119339182 sourcePositiony 696.4557019970085 "
     "sourcePositionVariancex 1 sourcePositionVariancey 1 "
     "rotationStart -37 rotationStartVariance 57 rotationEnd 60 "
     "rotatePerSecond 9.4 rotatePerSecondVariance 5 "
     "maxRadius 13.2 maxRadiusVariance 5 minRadius 6.6"},
    {"score_in.plist",
     "textureFileName score_particle textureUuid 8d116ece-1738-47d9-bd9c-172411e20b8f "
     "emitterType 1 duration 1 maxParticles 10 emissionRate 2000 particleLifespan 0.3 "
     "angle 0 angleVariance 360 speed 180 speedVariance 50 "
     "startParticleSize 40 finishParticleSize 40 blendFuncSource 770 blendFuncDestination 771 "
     "startColor 1,1,1,1 startColorVariance 0,0,0,1 finishColor 1,1,1,0 "
     "sourcePositionx 373.7277526855469 sourcePositiony 478.40472412109375 "
     "tangentialAcceleration 80 minRadius 60"},
    {"ring_rainbow.plist",
     "textureUuid 90c192cf-d3ac-44af-8f21-ddb66cad4a26 "
     "emitterType 1 duration -1 maxParticles 2 emissionRate 4 particleLifespan 0.8 "
     "angle 0 speed 180 speedVariance 50 "
     "startParticleSize 30 finishParticleSize 150 blendFuncSource 770 blendFuncDestination 1 "
     "startColor 1,1,1,1 startColorVariance 0,0,0,1 finishColor 1,1,1,0 "
     "sourcePositionx 373.7277526855469 sourcePositiony 478.40472412109375"},
    {"ring.plist",
     "textureFileName ring textureUuid a170b338-3926-4059-b28c-105d1fb17c23 "
     "emitterType 0 duration 1 maxParticles 1 emissionRate 2 particleLifespan 0.4 angle 90 "
     "startParticleSize 70 finishParticleSize 120 blendFuncSource 770 blendFuncDestination 1 "
     "startColor 1,1,1,1 finishColor 1,0.9921568627450981,0.9921568627450981,0 "
     "sourcePositionx 373.7277526855469 sourcePositiony 478.40472412109375 "
     "sourcePositionVariancex 1 sourcePositionVariancey 1 maxRadius 10"},
    {"rainbow_point.plist",
     "textureUuid 0fd630f1-f29d-4da9-953f-48f1a09f76b5 "
     "emitterType 0 duration int:2.0 maxParticles 1 emissionRate 60 particleLifespan int:2.0 "
     "startParticleSize 57 finishParticleSize 57 blendFuncSource 770 blendFuncDestination 1 "
     "startColor 1,1,1,1 finishColor 1,1,1,1 "
     "sourcePositionx 373.7277526855469 sourcePositiony 478.40472412109375"},
    {"powder.plist",
     "textureFileName eft_touch "
     "emitterType 0 duration 0.3 maxParticles 20 emissionRate - "
     "particleLifespan 0.5 particleLifespanVariance 0.5 angle 22 angleVariance 50 speedVariance 1 "
     "gravityx -40 gravityy 7 "
     "startParticleSize 30 startParticleSizeVariance 54 finishParticleSize 60 finishParticleSizeVariance 86 "
     "blendFuncSource 770 blendFuncDestination 771 "
     "startColor 0.2,0.8,0.8,1 startColorVariance 0.1,0.1,0.1,0.5 finishColor 0.2,0.4,1,1 "
     "sourcePositionx 532.4050625668297 sourcePositiony 732.5316513640972 "
     "sourcePositionVariancex 72 sourcePositionVariancey 72 rotationStart -1440 rotationEnd -1440"},
    {"magic_color.plist",
     "textureUuid 0cb1e29c-658c-4a14-95e6-0af593bd04cf "
     "emitterType 1 duration 1 maxParticles 20 emissionRate 6000 particleLifespan 1 "
     "angle -180 angleVariance 180 speed 180 speedVariance 50 "
     "startParticleSize 30 finishParticleSize 30 blendFuncSource 770 blendFuncDestination 771 "
     "startColor 1,1,1,1 finishColor 1,1,1,1 "
     "sourcePositionx 373.7277526855469 sourcePositiony 478.40472412109375 "
     "tangentialAcceleration 80 rotatePerSecond 500 minRadius 36"},
    {"fire_cracker.plist",
     "textureFileName fire_cracker textureUuid 8e81973e-0bec-47b0-b898-d190f9ebdacc configName chococrack "
     "emitterType 0 duration 0.5 maxParticles 60 emissionRate 2000 "
     "particleLifespan 0.5 particleLifespanVariance 0.27370503544807434 angle 0 angleVariance 360 "
     "speed 164.38356018066406 speedVariance 31.709999084472656 gravityy -528.8741455 "
     "startParticleSize 21.041095733642578 startParticleSizeVariance 10.520547866821289 finishParticleSize "
     "10 "
     "blendFuncSource 772 blendFuncDestination 771 "
     "startColor 1,1,1,1 finishColor 0.996078431372549,1,1,0 finishColorVariance 1,1,1,1 "
     "rotationStart 30 rotationStartVariance 13 rotationEnd 140 maxRadius 100"},
    {"bonus.plist",
     "emitterType 0 duration 0.01 maxParticles 1200 emissionRate - "
     "particleLifespan 0.6 particleLifespanVariance 0.165 "
     "startParticleSize 100 startParticleSizeVariance 50 blendFuncSource 1 blendFuncDestination 1 "
     "startColor 0.98,0.53,0.31,1 startColorVariance 0,0,0,1 finishColor 1,1,1,0 finishColorVariance 0,0,0,1 "
     "rotationStartVariance 67"},
    {"BombFire.plist",
     "textureUuid 6b4cb242-4a23-4596-a217-beaddbc496cb "
     "emitterType 0 duration -1 maxParticles 20 emissionRate 10 particleLifespan 0.2 "
     "angle 0 angleVariance 360 speed 30 speedVariance 60 "
     "startParticleSize 12 finishParticleSize 64 blendFuncSource 770 blendFuncDestination 1 "
     "startColor 1,0,0,1 startColorVariance 0,0,0,1 "
     "finishColor 0.4235294117647059,0.3137254901960784,0.3137254901960784,0 "
     "sourcePositionx 373.7277526855469 sourcePositiony 478.40472412109375 "
     "sourcePositionVariancex 5 sourcePositionVariancey 5"},
    {"BombBig_Light1.plist",
     "textureUuid 92276658-1e27-41c0-8a6a-63ec24ede6a4 "
     "emitterType 0 duration 1 maxParticles 1 emissionRate 60 particleLifespan 1 "
     "startParticleSize 50 finishParticleSize 600 blendFuncSource 770 blendFuncDestination 1 "
     "startColor 1,1,1,1 startColorVariance 0,0,0,1 finishColor 1,1,1,0 "
     "sourcePositionx 373.7277526855469 sourcePositiony 478.40472412109375"},
    {"BeltEffect.plist",
     "textureUuid ae97ba94-d0ed-482f-8f6d-05584ef8aa38 "
     "emitterType 0 duration -1 maxParticles 20 emissionRate 4000 "
     "particleLifespan 0.5 particleLifespanVariance 1 angle 90 angleVariance 20 speed 5 "
     "startParticleSize 12 blendFuncSource 770 blendFuncDestination 1 "
     "startColor 1,1,1,1 startColorVariance 0,0,0,1 finishColor 1,1,1,0 "
     "sourcePositionx 373.7277526855469 sourcePositiony 478.40472412109375 "
     "sourcePositionVariancex 5 sourcePositionVariancey 30"},
    {"pieceParticle.plist",
     "textureUuid 923a7369-94e3-4f91-9a61-dbe22e44158b "
     "emitterType 0 duration 2.5 maxParticles 4.9 emissionRate 2000 particleLifespan 2.5 "
     "angle 90 angleVariance 24 speed 940 speedVariance 10 gravityy -2800 "
     "startParticleSize 37 finishParticleSize 38 blendFuncSource 770 blendFuncDestination 771 "
     "startColor 1,1,1,1 finishColor 1,1,1,1 "
     "sourcePositionx 373.7277526855469 sourcePositiony 478.40472412109375 "
     "radialAcceleration 50 radialAccelVariance 100 "
     "rotationStart 50 rotationStartVariance 100 rotationEnd 100 rotationEndVariance 200"},
    {"goldbox.plist",
     "textureUuid 18f135d2-5f55-4203-b018-50c5a38fd547 "
     "emitterType 0 duration int:1.5 maxParticles 30 emissionRate 2000 particleLifespan 2 "
     "angle 90 angleVariance 20 speed 400 speedVariance 50 gravityy -450 "
     "startParticleSize 50 finishParticleSize 50 blendFuncSource 770 blendFuncDestination 771 "
     "startColor 1,1,1,1 startColorVariance 0,0,0,1 finishColor 1,1,1,0 "
     "tangentialAcceleration 30 tangentialAccelVariance 30"},
    {"fly_gold_sine.plist",
     "textureFileName fly_gold_sine textureUuid 907a70c3-1012-4037-b64c-e4228c38fb29 "
     "emitterType 0 duration 1 maxParticles 50 emissionRate 6000 particleLifespan 1 "
     "angle 90 angleVariance 20 speed 600 speedVariance 100 gravityy -1200 "
     "startParticleSize 50 startParticleSizeVariance 40 finishParticleSize 50 "
     "blendFuncSource 770 blendFuncDestination 1 "
     "startColor 1,1,1,1 startColorVariance 0,0,0,1 finishColor 1,1,1,0 "
     "sourcePositionx 373.7277526855469 sourcePositiony 478.40472412109375 "
     "sourcePositionVariancex 30 sourcePositionVariancey 10 radialAcceleration 50 radialAccelVariance 100 "
     "rotationStart 50 rotationStartVariance 100 rotationEnd 100 rotationEndVariance 200"},
    {"rain_particle_fast.plist",
     "textureFileName rain_particle textureUuid 7f150524-34b9-45df-9e77-69b10f4205b4 "
     "emitterType 0 duration -1 maxParticles 10 emissionRate 14 particleLifespan 1.9 "
     "angle -120 angleVariance 4 speed 280 speedVariance 30 gravityy 40 "
     "startParticleSize 80 finishParticleSize 80 blendFuncSource 770 blendFuncDestination 771 "
     "startColor 1,1,1,1 startColorVariance 0,0,0,1 finishColor 1,1,1,1 "
     "sourcePositionx 332 sourcePositiony 568 sourcePositionVariancex -500"},
    {"rain_particle_normal.plist",
     "textureFileName rain_particle textureUuid c6f87718-6d76-407e-881e-d162ae2eb154 "
     "emitterType 0 duration -1 maxParticles 10 emissionRate 14 particleLifespan 2.5 "
     "angle -120 angleVariance 4 speed 175 speedVariance 20 "
     "startParticleSize 80 finishParticleSize 80 blendFuncSource 770 blendFuncDestination 771 "
     "startColor 1,1,1,1 startColorVariance 0,0,0,1 finishColor 1,1,1,1 "
     "sourcePositionx 332 sourcePositiony 568 sourcePositionVariancex -500"},
    {"rain_particle_slow.plist",
     "textureFileName rain_particle textureUuid ec66a787-95e7-41d1-b731-af10506bf2ef "
     "emitterType 0 duration -1 maxParticles 10 emissionRate 14 particleLifespan 4.6 "
     "angle -120 angleVariance 4 speed 130 speedVariance 10 "
     "startParticleSize 80 finishParticleSize 80 blendFuncSource 770 blendFuncDestination 771 "
     "startColor 1,1,1,1 startColorVariance 0,0,0,1 finishColor 1,1,1,1 "
     "sourcePositionx 332 sourcePositiony 568 sourcePositionVariancex -500"},
    {"bonfire.plist",
     "emitterType 0 duration -1 maxParticles 12 emissionRate - "
     "particleLifespan 0.6 particleLifespanVariance 0.2 angle 90 angleVariance 31 speed 90 speedVariance 18 "
     "gravityx 40 gravityy 57 "
     "startParticleSize 60 finishParticleSize 60 blendFuncSource 770 blendFuncDestination 1 "
     "startColor 1,1,1,1 finishColor 0.5,0.5,0.5,0 "
     "sourcePositionx 322 sourcePositiony 314 sourcePositionVariancex 5 sourcePositionVariancey 4"},
};
