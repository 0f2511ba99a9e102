import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { Application } from './Application';

const racine = document.getElementById('root');
if (racine) {
  createRoot(racine).render(
    <StrictMode>
      <Application />
    </StrictMode>,
  );
}

