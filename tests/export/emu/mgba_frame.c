/* Runs a GBA ROM on libmgba with no window for a number of frames and writes the last frame as a
 * binary PPM. Usage: mgba_frame ROM FRAMES OUT.ppm */
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/gba/core.h>
#include <stdio.h>
#include <stdlib.h>

static void quiet(struct mLogger* logger, int category, enum mLogLevel level, const char* format, va_list args) {
	(void) logger;
	(void) category;
	if (level & (mLOG_FATAL | mLOG_ERROR)) {
		vfprintf(stderr, format, args);
		fputc('\n', stderr);
	}
}

int main(int argc, char** argv) {
	if (argc != 4) {
		fprintf(stderr, "usage: %s ROM FRAMES OUT.ppm\n", argv[0]);
		return 2;
	}
	static struct mLogger logger = {.log = quiet};
	mLogSetDefaultLogger(&logger);
	struct mCore* core = GBACoreCreate();
	if (!core || !core->init(core)) {
		fprintf(stderr, "mgba_frame: no GBA core\n");
		return 1;
	}
	mCoreInitConfig(core, NULL);
	unsigned width, height;
	core->desiredVideoDimensions(core, &width, &height);
	color_t* frame = calloc((size_t) width * height, sizeof *frame);
	core->setVideoBuffer(core, frame, width);
	if (!mCoreLoadFile(core, argv[1])) {
		fprintf(stderr, "mgba_frame: cannot load %s\n", argv[1]);
		mCoreConfigDeinit(&core->config);
		core->deinit(core);
		free(frame);
		return 1;
	}
	core->reset(core);
	for (int i = atoi(argv[2]); i > 0; i--) core->runFrame(core);

	FILE* out = fopen(argv[3], "wb");
	if (!out) {
		fprintf(stderr, "mgba_frame: cannot write %s\n", argv[3]);
		return 1;
	}
	fprintf(out, "P6\n%u %u\n255\n", width, height);
	/* The frame is 8 bits a component, red in the low byte. */
	for (size_t i = 0; i < (size_t) width * height; i++) {
		unsigned char rgb[3] = {frame[i] & 0xFF, (frame[i] >> 8) & 0xFF, (frame[i] >> 16) & 0xFF};
		fwrite(rgb, 1, 3, out);
	}
	int failed = fclose(out) != 0;
	mCoreConfigDeinit(&core->config);
	core->deinit(core);
	free(frame);
	return failed;
}
