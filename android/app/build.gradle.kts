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

android {
    namespace = "org.busgame.app"
    compileSdk = 35
    ndkVersion = "27.2.12479018"

    defaultConfig {
        applicationId = "org.busgame.app"
        minSdk = 21
        targetSdk = 35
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

    buildTypes {
        release {
            isMinifyEnabled = false
        }
    }

    externalNativeBuild {
        cmake {
            path = file("../native/CMakeLists.txt")
            version = "3.25.0+"
        }
    }

    sourceSets["main"].apply {
        // The game's own assets (levels, sounds, font, settings), packed into the APK as they are.
        assets.srcDirs("../../assets")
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

tasks.named("preBuild") { dependsOn(sdlJava) }
