// ESLint's settings for the scripts the page area injects into course pages
// (page/scripts/), checked by tools/check_scripts.sh.
import js from '@eslint/js';
import globals from 'globals';

export default [
    {
        files: ['page/scripts/**/*.js'],
        ...js.configs.recommended,
        languageOptions: {
            // The engine is Chromium 102: all of ES2022 runs there, nothing later.
            ecmaVersion: 2022,
            // Injected as classic scripts, each alone in its world.
            sourceType: 'script',
            globals: globals.browser,
        },
        rules: {
            ...js.configs.recommended.rules,
            // A page's odd markup makes the engine throw (a bad URL, a sheet of
            // another origin); the scripts catch that and go on without it.
            'no-empty': ['error', {allowEmptyCatch: true}],
            'no-unused-vars': ['error', {caughtErrors: 'none'}],
            // A name declared outside the script's own function would be the
            // page's to see and overwrite, in the main world, or shared by all
            // of the program's scripts in its own.
            'no-implicit-globals': 'error',
        },
    },
];
