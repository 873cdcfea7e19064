import java.net.URI
import java.security.MessageDigest
import java.util.Properties

plugins {
    id("com.android.application")
}

// The pinned releases, shared with native/CMakeLists.txt and scripts/check-android.
val deps = Properties().apply {
    rootProject.file("dependencies.properties").inputStream().use { load(it) }
}
// What of the game's assets the APK holds (assets.txt): only what the game reads.
val assetPatterns = rootProject.file("assets.txt").readLines()
    .map { it.trim() }.filter { it.isNotEmpty() && !it.startsWith("#") }

// Release signing from Gradle properties (~/.gradle/gradle.properties or -P) or the environment;
// never a key in this repository. Without them the release build is left unsigned.
fun secret(property: String, env: String): String? =
    providers.gradleProperty(property).orElse(providers.environmentVariable(env)).orNull

android {
    namespace = "org.busgame.app"
    compileSdk = 36
    ndkVersion = "27.2.12479018"

    defaultConfig {
        applicationId = "org.busgame.app"
        minSdk = 21
        targetSdk = 36
        versionCode = 1
        versionName = "1.0"
        ndk {
            abiFilters += listOf("arm64-v8a", "armeabi-v7a")
        }
        externalNativeBuild {
            cmake {
                arguments += listOf("-DANDROID_STL=c++_static", "-DANDROID_SUPPORT_FLEXIBLE_PAGE_SIZES=ON")
            }
        }
    }

    signingConfigs {
        create("release") {
            val store = secret("bus.keystore", "BUS_KEYSTORE")
            if (store != null) {
                storeFile = file(store)
                storePassword = secret("bus.keystore.password", "BUS_KEYSTORE_PASSWORD")
                keyAlias = secret("bus.key.alias", "BUS_KEY_ALIAS")
                keyPassword = secret("bus.key.password", "BUS_KEY_PASSWORD")
            }
        }
    }

    buildTypes {
        release {
            isMinifyEnabled = false
            if (secret("bus.keystore", "BUS_KEYSTORE") != null) {
                signingConfig = signingConfigs.getByName("release")
            }
        }
    }

    externalNativeBuild {
        cmake {
            path = file("../native/CMakeLists.txt")
            // The SDK's CMake package of this exact version: CMake 4 refuses the pinned SDL,
            // Bullet and FreeType build files.
            version = "3.22.1"
        }
    }

    sourceSets["main"].apply {
        assets.srcDirs(layout.buildDirectory.dir("generated/game-assets"))
        java.srcDirs(layout.buildDirectory.dir("generated/sdl-java"))
    }

    compileOptions {
        sourceCompatibility = JavaVersion.VERSION_11
        targetCompatibility = JavaVersion.VERSION_11
    }

    packaging {
        jniLibs.useLegacyPackaging = false
    }
}

val gameAssets by tasks.registering(Sync::class) {
    from(rootProject.file("../assets")) { include(assetPatterns) }
    into(layout.buildDirectory.dir("generated/game-assets"))
}

// SDL's Java half (SDLActivity and friends) must be the same release as the C library that
// native/CMakeLists.txt builds: the nine files at sdl.commit, each checked against its SHA-256 in
// sdl-java.sha256 before it is used; the build stops on any mismatch.
val sdlJava by tasks.registering {
    val base = deps.getProperty("sdl_java.url")
    val sums = rootProject.file("sdl-java.sha256").readLines()
        .filter { it.isNotBlank() && !it.startsWith("#") }
        .map { it.trim().split(Regex("\\s+"), limit = 2) }
        .associate { (hash, name) -> name to hash }
    val out = layout.buildDirectory.dir("generated/sdl-java/org/libsdl/app")
    inputs.property("url", base)
    inputs.property("sums", sums)
    outputs.dir(out)
    doLast {
        if (sums.size != 9) throw GradleException("sdl-java.sha256 lists ${sums.size} files, not 9")
        val dest = out.get().asFile
        delete(dest)
        dest.mkdirs()
        for ((name, hash) in sums) {
            val bytes = URI(base + name).toURL().openStream().use { it.readBytes() }
            val digest = MessageDigest.getInstance("SHA-256").digest(bytes)
                .joinToString("") { "%02x".format(it) }
            if (digest != hash) throw GradleException("$base$name: SHA-256 is $digest, expected $hash")
            dest.resolve(name).writeBytes(bytes)
        }
    }
}

tasks.named("preBuild") { dependsOn(sdlJava, gameAssets) }
