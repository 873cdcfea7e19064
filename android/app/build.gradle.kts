import java.net.URI
import java.security.MessageDigest
import java.util.Properties

plugins {
    id("com.android.application")
}

// The pinned releases, shared with native/CMakeLists.txt.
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
// native/CMakeLists.txt builds (sdl.version; the native build checks its headers say so). Debian's
// copy of SDL, which the C library comes from, has no Java half, so it is taken from upstream's
// tarball of that release, checked against its pinned hash, rather than kept in this repository.
val sdlJava by tasks.registering {
    val version = deps.getProperty("sdl.version")
    val url = deps.getProperty("sdl_java.url")
    val hash = deps.getProperty("sdl_java.sha256").orEmpty().trim()
    val tarball = layout.buildDirectory.file("downloads/SDL2-$version.tar.gz")
    val out = layout.buildDirectory.dir("generated/sdl-java")
    inputs.property("url", url)
    inputs.property("hash", hash)
    outputs.dir(out)
    doLast {
        if (!hash.matches(Regex("[0-9a-f]{64}"))) {
            throw GradleException(
                "android/dependencies.properties: sdl_java.sha256 is empty. Check $url against its " +
                    "signature (.sig, the SDL maintainers' key), then fill in its SHA-256."
            )
        }
        val file = tarball.get().asFile
        if (!file.exists()) {
            file.parentFile.mkdirs()
            URI(url).toURL().openStream().use { input -> file.outputStream().use { input.copyTo(it) } }
        }
        val digest = MessageDigest.getInstance("SHA-256").digest(file.readBytes())
            .joinToString("") { "%02x".format(it) }
        if (digest != hash) {
            file.delete()
            throw GradleException("$url: SHA-256 is $digest, expected $hash")
        }
        val dest = out.get().asFile
        delete(dest)
        copy {
            from(tarTree(resources.gzip(file))) {
                include("SDL2-$version/android-project/app/src/main/java/**/*.java")
                eachFile { path = path.substringAfter("android-project/app/src/main/java/") }
                includeEmptyDirs = false
            }
            into(dest)
        }
        if (!dest.resolve("org/libsdl/app/SDLActivity.java").exists()) {
            throw GradleException("$url has no SDL2-$version/android-project Java sources")
        }
    }
}

tasks.named("preBuild") { dependsOn(sdlJava) }
